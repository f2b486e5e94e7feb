/*
 * Looks up entities in a studio document, turns scripts to and from their text keys, and copies
 * the shared entities out as plain records; nothing here changes a document.
 */
#include "dravo/dravo-studio/doc/doc.h"

#include <array>

namespace dravo::studio {

std::optional<std::size_t> find_entity(const StudioDoc& doc, std::string_view id) {
    for (std::size_t i = 0; i < doc.entities.size(); ++i) {
        if (doc.entities[i]->id == id) return i;
    }
    return std::nullopt;
}

std::string script_key(package::Side side, std::string_view path) {
    std::string key(package::side_name(side));
    key += '/';
    key += path;
    key += ".luau";
    return key;
}

std::optional<KeyedScript> script_from_key(std::string_view key, std::string_view source) {
    static constexpr std::array<package::Side, 3> sides = {
        package::Side::Server, package::Side::Client, package::Side::Shared};
    constexpr std::string_view extension = ".luau";
    if (key.size() < 7 || key[6] != '/' || !key.ends_with(extension)) return std::nullopt;
    // The path sits between the side's slash and the extension; "server/.luau" has none.
    if (key.size() < 7 + extension.size()) return std::nullopt;
    for (const package::Side side : sides) {
        if (key.substr(0, 6) != package::side_name(side)) continue;
        // The code counts on six-byte side names, so the path starts at 7: "server/a/b.luau" has
        // 15 bytes, and 15 - 7 - 5 leaves the 3 bytes of "a/b".
        return KeyedScript{std::string(key.substr(7, key.size() - 7 - extension.size())),
                           std::string(source), side};
    }
    return std::nullopt;
}

std::vector<StudioEntity> doc_entities(const StudioDoc& doc) {
    std::vector<StudioEntity> out;
    out.reserve(doc.entities.size());
    // Dereferencing copies the record itself, so later changes to the returned list leave the
    // document's shared entities alone.
    for (const Shared<StudioEntity>& entity : doc.entities) out.push_back(*entity);
    return out;
}

}  // namespace dravo::studio
