/*
 * Converts between the saved pet texts and `OwnedPet` values. Reading splits at commas, then each
 * piece at dots, and sorts the pieces into entries and unread text; writing puts the entries first
 * and the unread text after them. The two directions have to agree on separators and part order,
 * or saved pets would turn into unread pieces.
 */
#include "morva/morva-blocks/blocks/pets/pet_collection.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <iterator>

#include "morva/morva-blocks/settings/settings_rules.h"

namespace morva::blocks {

namespace {

// The pieces of a text split at every `separator`, empty ones included.
std::vector<std::string_view> split(std::string_view text, char separator) {
    // The views point into `text`, which must outlive them. "a,,b" gives "a", "" and "b", and an
    // empty text gives one empty piece.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        // On the last piece `at` is npos, so the count is huge and `substr` cuts it at the end of
        // the text.
        pieces.push_back(text.substr(start, at - start));
        if (at == std::string_view::npos) return pieces;
        start = at + 1;
    }
}

std::optional<OwnedPet> read_entry(std::string_view piece) {
    const std::vector<std::string_view> parts = split(piece, '.');
    // The count must be exact: "7.cat.3.120.1" has five parts, while a dot inside the kind would
    // make six and leave the piece unread.
    if (parts.size() != 5) return std::nullopt;
    const auto id = read_whole(parts[0]);
    const auto level = read_whole(parts[2]);
    const auto xp = read_whole(parts[3]);
    if (!id || !level || !xp || *id < 1 || *id > most_pet_id || *level < 1 || *xp < 0) {
        return std::nullopt;
    }
    if (!is_plain_id(parts[1])) return std::nullopt;
    return OwnedPet{*id, std::string(parts[1]), *level, *xp, parts[4] == "1"};
}

}  // namespace

std::optional<std::int64_t> read_whole(std::string_view text) {
    // `from_chars` accepts a minus but no plus, so one plus is dropped here: "+12" reads as 12,
    // "++12" as nothing.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    // The end check refuses trailing text such as "12a"; a value past 64 bits comes back as an
    // error, not wrapped.
    if (error != std::errc() || at != end) return std::nullopt;
    return value;
}

SavedPetText read_pet_collection(std::string_view text) {
    SavedPetText collection;
    if (text.empty()) return collection;
    for (std::string_view piece : split(text, ',')) {
        if (auto entry = read_entry(piece)) {
            collection.entries.push_back(std::move(*entry));
        } else if (!piece.empty()) {
            // Copied into a string, since the view would dangle once the caller's text is gone.
            collection.unread.emplace_back(piece);
        }
    }
    return collection;
}

std::vector<OwnedPet> collection_entries(std::string_view text) {
    return read_pet_collection(text).entries;
}

void append_pet_entry(std::string& out, std::int64_t id, std::string_view kind, std::int64_t level,
                      std::int64_t xp, bool shiny) {
    // The comma depends on `out` being non-empty, so `out` must hold nothing but collection text.
    if (!out.empty()) out += ',';
    fmt::format_to(std::back_inserter(out), "{}.{}.{}.{}.{}", id, kind, level, xp, shiny ? 1 : 0);
}

std::string pet_collection_text(std::span<const OwnedPet> entries,
                                std::span<const std::string> unread) {
    std::string text;
    for (const OwnedPet& pet : entries)
        append_pet_entry(text, pet.id, pet.kind, pet.level, pet.xp, pet.shiny);
    for (const std::string& piece : unread) {
        if (piece.empty()) continue;
        if (!text.empty()) text += ',';
        text += piece;
    }
    return text;
}

std::vector<std::int64_t> equipped_ids(std::string_view text) {
    std::vector<std::int64_t> ids;
    if (text.empty()) return ids;
    for (std::string_view piece : split(text, ',')) {
        // Unlike collection entries, pieces that don't read are dropped: "3,x,5" gives 3 and 5.
        if (auto id = read_whole(piece)) ids.push_back(*id);
    }
    return ids;
}

std::vector<OwnedPet> entries_with_ids(std::span<const OwnedPet> entries,
                                       std::span<const std::int64_t> ids) {
    std::vector<OwnedPet> picked;
    // The outer loop runs over the entries, so an id listed twice still picks its pet once.
    for (const OwnedPet& pet : entries) {
        if (std::find(ids.begin(), ids.end(), pet.id) != ids.end()) picked.push_back(pet);
    }
    return picked;
}

}  // namespace morva::blocks
