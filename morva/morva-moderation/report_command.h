#pragma once
// The "/report" chat command: a player names another player, optionally a reason word and
// what happened; the room passes the report on to the platform's moderators.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace morva::moderation {

/// The answer to a report command without a name.
inline constexpr std::string_view report_usage = "usage: /report <name> [reason] [what happened]";

/// One parsed report.
struct ReportCommand {
    /// The reported player's name as typed, leading at signs removed.
    std::string name;
    /// Index of `report_reason_word`, 7 ("other") when no reason word was given.
    std::uint8_t reason = 7;
    /// What happened: the remaining words joined by single spaces, at most 1000 characters.
    std::string text;
    bool operator==(const ReportCommand&) const = default;
};

/// The word of a reason index: "child_safety", "threats", "hate", "harassment", "sexual",
/// "cheating", "spam", else "other".
std::string_view report_reason_word(std::uint8_t reason);

/// A report, the usage text, or nothing when the text is no "/report" command (the command
/// word in any ASCII case, alone or followed by white space).
std::optional<std::variant<ReportCommand, std::string>> parse_report_command(std::string_view text);

}  // namespace morva::moderation
