/*
 * Splits a chat line into words and reads them by position: command, name, an optional reason,
 * then details. The reason table serves both directions, word to index when parsing and index to
 * word for report_reason_word.
 */
#include "morva/morva-moderation/report_command.h"

#include <algorithm>
#include <array>
#include <vector>

#include "lib/base/text.h"
#include "morva/morva-moderation/text_words.h"

namespace morva::moderation {
namespace {

// The position is the reason index. "other" must stay last, as the fallback for larger indexes,
// and at 7, the default in ReportCommand.
constexpr std::array<std::string_view, 8> reason_words{
    "child_safety", "threats", "hate", "harassment", "sexual", "cheating", "spam", "other"};

}  // namespace

std::string_view report_reason_word(std::uint8_t reason) {
    return reason < reason_words.size() ? reason_words[reason] : reason_words.back();
}

std::optional<std::variant<ReportCommand, std::string>> parse_report_command(
    std::string_view text) {
    const auto words = split_words(text);
    if (words.empty() || ascii_lower(words[0]) != "/report") return std::nullopt;
    if (words.size() < 2) return std::string(report_usage);
    ReportCommand report;
    std::string_view name = words[1];
    while (!name.empty() && name.front() == '@') name.remove_prefix(1);
    report.name = std::string(name);
    // Details start at the third word unless it is a reason: "Ann rude words" keeps "rude" in the
    // text with reason 7, "Ann spam buy" gives reason 6 and "buy".
    std::size_t rest = 2;
    if (words.size() > 2) {
        const std::string word = ascii_lower(words[2]);
        for (std::size_t i = 0; i < reason_words.size(); ++i) {
            if (word == reason_words[i]) {
                report.reason = static_cast<std::uint8_t>(i);
                rest = 3;
                break;
            }
        }
    }
    std::string details;
    for (std::size_t i = rest; i < words.size(); ++i) {
        if (!details.empty()) details += ' ';
        details += words[i];
    }
    // Valid UTF-8 is cut by characters, anything else by bytes.
    report.text = base::is_valid_utf8(details)
                      ? std::string(base::cut_at_char_limit(details, 1000))
                      : details.substr(0, std::min<std::size_t>(details.size(), 1000));
    return report;
}

}  // namespace morva::moderation
