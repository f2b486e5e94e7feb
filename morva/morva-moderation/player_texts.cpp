/*
 * Masks the strings of an event in place and later maps a piece of masked text back to what was
 * typed or to its milder mask. mask_event_args fills the caller's book; the two lookups search its
 * strict forms and cut the same characters out of another form. This works only while all three
 * forms have equally many characters. A text that is not found comes back unchanged.
 */
#include "morva/morva-moderation/player_texts.h"

#include <optional>
#include <vector>

#include "morva/morva-moderation/text_chars.h"

namespace morva::moderation {
namespace {

void mask_value(const WordFilter& filter, schema::Value& value, std::vector<PlayerText>& seen) {
    if (std::string* text = value.as_str()) {
        // Both masks are taken from the typed text before the next line overwrites it through the
        // same pointer.
        PlayerText forms{*text, mask_hits(filter, true, *text), mask_hits(filter, false, *text)};
        *text = forms.strict;
        seen.push_back(std::move(forms));
    } else if (schema::ValueList* items = value.as_list()) {
        for (schema::Value& item : *items) mask_value(filter, item, seen);
    }
}

// The slice of `form` that lines up with `text` inside the newest recorded strict form that
// holds it.
std::optional<std::string> lookup(const PlayerTextBook& book, std::uint32_t player,
                                  std::string_view text, std::string PlayerText::*form) {
    if (text.empty()) return std::nullopt;
    const auto found = book.find(player);
    if (found == book.end()) return std::nullopt;
    // Newest first, because different typed texts can share one strict form: "darn" and "heck" may
    // both be "****", and the later one wins.
    for (auto entry = found->second.rbegin(); entry != found->second.rend(); ++entry) {
        const std::size_t at = entry->strict.find(text);
        if (at == std::string::npos) continue;
        // The byte offset is turned into a character count, since a masked character may have had
        // more bytes than its mask. For "**** it" in "oh **** it", skip is 3 and take is 7, which
        // cuts "darn it" out of "oh darn it".
        const std::size_t skip = split_chars(std::string_view(entry->strict).substr(0, at)).size();
        const std::size_t take = split_chars(text).size();
        const std::vector<TextChar> chars = split_chars((*entry).*form);
        std::string slice;
        for (std::size_t i = skip; i < chars.size() && i < skip + take; ++i) {
            slice.append(chars[i].bytes);
        }
        return slice;
    }
    return std::nullopt;
}

}  // namespace

schema::ValueList mask_event_args(const WordFilter& filter, PlayerTextBook& book,
                                  std::uint32_t player, std::string_view event_name,
                                  schema::ValueList args) {
    std::vector<PlayerText> seen;
    for (schema::Value& arg : args) mask_value(filter, arg, seen);
    if (event_name == "ChatSay") {
        for (PlayerText& text : seen) {
            // An unchanged text needs no entry because the lookups fall back to the text itself.
            // Skipping it also keeps it from pushing out a masked one.
            if (text.strict == text.typed) continue;
            auto& queue = book[player];
            queue.push_back(std::move(text));
            while (queue.size() > player_text_depth) queue.pop_front();
        }
    }
    return args;
}

std::string text_for_viewer(const PlayerTextBook& book, std::uint32_t player, std::string_view text,
                            bool strict_viewer) {
    if (strict_viewer) return std::string(text);
    return lookup(book, player, text, &PlayerText::standard).value_or(std::string(text));
}

std::string typed_text(const PlayerTextBook& book, std::uint32_t player, std::string_view text) {
    return lookup(book, player, text, &PlayerText::typed).value_or(std::string(text));
}

void forget_player_texts(PlayerTextBook& book, std::uint32_t player) { book.erase(player); }

}  // namespace morva::moderation
