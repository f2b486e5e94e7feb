// Player text records and their lookups.

#include "dravo/dravo-script/api/player_filter.h"

#include "dravo/dravo-script/host/host.h"
#include "lib/base/text.h"

namespace dravo::script {
namespace {

// The characters of `form` from character `start`, `count` of them, cut at the end.
std::string piece(std::string_view form, std::size_t start, std::size_t count) {
    // `pos` is a byte offset that each decode moves past one whole character, so the cut cannot
    // split a UTF-8 sequence. For "é**" with start 1 and count 2, `from` is 2, `pos` ends at 4 and
    // the result is "**".
    std::size_t pos = 0;
    for (std::size_t i = 0; i < start && pos < form.size(); ++i) base::decode_utf8(form, pos);
    std::size_t from = pos;
    for (std::size_t i = 0; i < count && pos < form.size(); ++i) base::decode_utf8(form, pos);
    return std::string(form.substr(from, pos - from));
}

// Looks up without creating an entry; null means the player has no records yet.
const std::deque<PlayerTextRecord>* records_of(const ScriptHost& host, std::uint32_t player) {
    const auto& records = host.state->texts.records;
    auto found = records.find(player);
    return found == records.end() ? nullptr : &found->second;
}

// Masks the value's texts; `changed` gets each text the masking changed with its strict form.
template <class Changed>
void mask_value(morva::schema::Value& value, const WordFilter& filter, Changed& changed) {
    if (std::string* text = value.as_str()) {
        std::string strict = filter.mask(*text, 1);
        if (strict != *text) {
            // Must run before the move below, because the callback needs both the typed and the
            // strict text.
            changed(*text, strict);
            *text = std::move(strict);
        }
    } else if (auto* items = value.as_list()) {
        // Lists may nest, so each item goes through the same function with the same callback.
        for (morva::schema::Value& item : *items) mask_value(item, filter, changed);
    }
}

}  // namespace

void mask_client_texts(PlayerTexts& texts, std::uint32_t sender, std::string_view event,
                       morva::schema::ValueList& values) {
    // This copy of the pointer keeps the filter alive until all values are masked.
    std::shared_ptr<const WordFilter> filter = texts.word_filter;
    auto changed = [&](const std::string& typed, const std::string& strict) {
        if (event != "ChatSay") return;
        // The standard form is masked from the typed text, since characters already starred in the
        // strict form could not be recovered.
        append_player_text(texts, sender, {typed, strict, filter->mask(typed, 0)});
    };
    for (morva::schema::Value& value : values) mask_value(value, *filter, changed);
}

void append_player_text(PlayerTexts& texts, std::uint32_t player, PlayerTextRecord record) {
    auto& queue = texts.records[player];
    // Adding comes before trimming: a fifth record pushes out the oldest of four.
    queue.push_back(std::move(record));
    while (queue.size() > k_player_text_records) queue.pop_front();
}

void set_word_filter(ScriptHost& host, std::shared_ptr<const WordFilter> filter) {
    // A null filter is replaced by one that masks nothing, so mask_client_texts can dereference
    // the pointer without a check.
    host.state->texts.word_filter =
        filter ? std::move(filter) : std::make_shared<EmptyWordFilter>();
}

std::string player_text_for_viewer(const ScriptHost& host, std::uint32_t player,
                                   std::string_view text, bool show_as_written) {
    const auto* records = records_of(host, player);
    // An empty text would be found at position 0 of any record, so it returns early.
    if (show_as_written || records == nullptr || text.empty()) return std::string(text);
    for (auto it = records->rbegin(); it != records->rend(); ++it) {
        std::size_t at = it->strict.find(text);
        if (at == std::string::npos) continue;
        // Forms can differ in bytes but share their character count, so the byte offset is turned
        // into a character offset. With strict "** hi" and standard "éé hi", "hi" is found at byte
        // 3, which is character 3; piece then skips three characters (five bytes) and returns
        // "hi".
        std::size_t start = base::count_chars(std::string_view(it->strict).substr(0, at));
        return piece(it->standard, start, base::count_chars(text));
    }
    return std::string(text);
}

std::string player_text_as_typed(const ScriptHost& host, std::uint32_t player,
                                 std::string_view text) {
    const auto* records = records_of(host, player);
    if (records == nullptr || text.empty()) return std::string(text);
    for (auto it = records->rbegin(); it != records->rend(); ++it) {
        if (it->strict == text) return it->typed;
    }
    return std::string(text);
}

}  // namespace dravo::script
