#include "morva/morva-moderation/chat_command.h"

#include <array>
#include <utility>

namespace morva::moderation {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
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
    line = trim(line);
    if (line.empty() || line.front() != '/') return std::nullopt;
    line.remove_prefix(1);
    std::size_t end = 0;
    while (end < line.size() && !is_blank(line[end])) ++end;
    const std::string_view typed = line.substr(0, end);
    if (typed.empty()) return std::nullopt;
    std::string word(typed);
    for (char& c : word) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (const auto& [text, kind] : k_words) {
        if (word != text) continue;
        if (kind == ModCommandKind::Logs) return ModCommand{kind, {}};
        const std::string_view name = trim(line.substr(end));
        // The usage answer repeats the word as the player typed it.
        if (name.empty()) return ChatUsage{"usage: /" + std::string(typed) + " <name>"};
        return ModCommand{kind, std::string(name)};
    }
    return std::nullopt;
}

}  // namespace morva::moderation
