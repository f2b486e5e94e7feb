#include "morva/morva-moderation/chat_command.h"

#include <array>
#include <utility>

#include "lib/base/text.h"
#include "morva/morva-moderation/text_words.h"

namespace morva::moderation {
namespace {

bool is_ascii_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// White space is Unicode's; a line that is not valid UTF-8 is split at ASCII blanks only.
std::string_view trim(std::string_view text, bool utf8) {
    if (utf8) return base::trim_white_space(text);
    while (!text.empty() && is_ascii_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_ascii_blank(text.back())) text.remove_suffix(1);
    return text;
}

// Where the first white space of `text` starts; its size when there is none.
std::size_t first_white_space(std::string_view text, bool utf8) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t at = pos;
        const bool blank =
            utf8 ? base::is_white_space(base::decode_utf8(text, pos)) : is_ascii_blank(text[pos++]);
        if (blank) return at;
    }
    return text.size();
}

constexpr std::array<std::pair<std::string_view, ModCommandKind>, 6> k_words{{
    {"kick", ModCommandKind::Kick},
    {"ban", ModCommandKind::Ban},
    {"unban", ModCommandKind::Unban},
    {"mod", ModCommandKind::Mod},
    {"unmod", ModCommandKind::Unmod},
    {"logs", ModCommandKind::Logs},
}};

}  // namespace

std::optional<ChatCommand> parse_chat_command(std::string_view line) {
    const bool utf8 = base::is_valid_utf8(line);
    line = trim(line, utf8);
    if (line.empty() || line.front() != '/') return std::nullopt;
    line.remove_prefix(1);
    const std::size_t end = first_white_space(line, utf8);
    const std::string_view typed = line.substr(0, end);
    if (typed.empty()) return std::nullopt;
    const std::string word = ascii_lower(typed);
    for (const auto& [text, kind] : k_words) {
        if (word != text) continue;
        if (kind == ModCommandKind::Logs) return ModCommand{kind, {}};
        const std::string_view name = trim(line.substr(end), utf8);
        // The usage answer repeats the word as the player typed it.
        if (name.empty()) return ChatUsage{"usage: /" + std::string(typed) + " <name>"};
        return ModCommand{kind, std::string(name)};
    }
    return std::nullopt;
}

}  // namespace morva::moderation
