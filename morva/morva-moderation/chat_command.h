#pragma once
// Chat commands of moderators and owners: a chat line whose first character after white space
// is "/" followed by one of the command words.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace morva::moderation {

/// The moderator commands.
enum class ModCommandKind { Kick, Ban, Unban, Mod, Unmod, Logs };

/// One parsed command; `name` is empty for `Logs`.
struct ModCommand {
    ModCommandKind kind = ModCommandKind::Kick;
    std::string name;
    bool operator==(const ModCommand&) const = default;
};

/// The answer to a command that lacks its name: "usage: /{word} <name>", the word as typed.
struct ChatUsage {
    std::string text;
    bool operator==(const ChatUsage&) const = default;
};

/// What a chat line is: a command, a usage answer, or (nothing) ordinary chat.
using ChatCommand = std::variant<ModCommand, ChatUsage>;

/// Parses a chat line; the command word runs to the first Unicode white space (ASCII blanks in
/// a line that is not valid UTF-8) and is compared without regard to ASCII case; the rest of
/// the line, trimmed of white space, is the name.
std::optional<ChatCommand> parse_chat_command(std::string_view line);

}  // namespace morva::moderation
