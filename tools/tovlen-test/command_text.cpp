/*
 * Builds a command's text by visiting the variant and choosing a form for the alternative it
 * holds: a bare name, a name with one value in parentheses, or named fields in braces. Coordinates
 * and distances go through float_text, which lays out the digits from shortest_digits by hand.
 * Free text goes through quoted_text, where a line break becomes an escape, so the result stays on
 * one line.
 */
#include "tools/tovlen-test/command_text.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "lib/base/text.h"

namespace tovlen_test {

namespace testctl = dravo::testctl;
namespace cmd = testctl::cmd;

namespace {

// The shortest significant digits of a finite nonzero float and its decimal exponent: the
// value is 0.d1d2d3… × 10^(exponent + 1).
std::pair<std::string, int> shortest_digits(float magnitude) {
    // For 12.5 to_chars writes "1.25e+01", which splits into the digits "125" and the exponent 1.
    // The shortest form of a float has at most nine digits, so the buffer can't run out.
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific).ptr;
    const std::string text(buffer, end);
    const auto e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (c != '.') digits += c;
    }
    return {digits, std::stoi(text.substr(e + 1))};
}

}  // namespace

std::string float_text(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Zero has to leave before the digits are laid out, as it would count as below 1e-4 and come
    // out in exponent form. Negative zero isn't less than 0, so only signbit can tell its sign.
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
    const std::string sign = value < 0 ? "-" : "";
    const float magnitude = std::fabs(value);
    const auto [digits, exponent] = shortest_digits(magnitude);
    // 1.5e-5 has the digits "15" and the exponent -5 and becomes "1.5e-5". A single digit gets no
    // point, so 1e16 becomes "1e16".
    if (magnitude < 1e-4f || magnitude >= 1e16f) {
        std::string mantissa = digits.substr(0, 1);
        if (digits.size() > 1) mantissa.append(".").append(digits, 1);
        return sign + mantissa + "e" + std::to_string(exponent);
    }
    const int point = exponent + 1;  // digits before the decimal point
    std::string text;
    // The case depends on where the point falls. 0.05 has "5" and point -1, so one zero goes
    // before the digits; 100 has "1" and point 3, so two zeros and ".0" follow; 12.5 has "125" and
    // point 2 and is split into "12" and "5".
    if (point <= 0) {
        text = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        text = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0') + ".0";
    } else {
        text = digits.substr(0, static_cast<std::size_t>(point)) + "." +
               digits.substr(static_cast<std::size_t>(point));
    }
    return sign + text;
}

std::string quoted_text(std::string_view text) {
    std::string out = "\"";
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t c = base::decode_utf8(text, pos);
        // If decoding leaves pos where it was, this still takes one byte, so the loop ends on
        // every input.
        if (pos == start) ++pos;
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case 0:
                out += "\\0";
                break;
            default:
                if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD ||
                    (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || c == 0xFEFF) {
                    out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
                } else {
                    out.append(text.substr(start, pos - start));
                }
        }
    }
    return out + "\"";
}

namespace {

std::string target_text(const testctl::CommandTarget& target) {
    if (const auto* e = std::get_if<testctl::TargetEntity>(&target)) {
        return fmt::format("Entity({})", e->net_id);
    }
    const auto& p = std::get<testctl::TargetPoint>(target);
    return fmt::format("Point([{}, {}, {}])", float_text(p.x), float_text(p.y), float_text(p.z));
}

std::string_view button_text(testctl::PressButton button) {
    switch (button) {
        case testctl::PressButton::Primary:
            return "Primary";
        case testctl::PressButton::Interact:
            return "Interact";
        case testctl::PressButton::Jump:
            return "Jump";
    }
    return "Primary";
}

std::string_view flag(bool on) { return on ? "true" : "false"; }

}  // namespace

std::string command_text(const testctl::ClientCommand& command) {
    return std::visit(
        [](const auto& c) -> std::string {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, cmd::LookAt>) {
                return "LookAt(" + target_text(c.target) + ")";
            } else if constexpr (std::is_same_v<T, cmd::WalkTo>) {
                return fmt::format("WalkTo {{ target: {}, within: {}, jump: {} }}",
                                   target_text(c.target), float_text(c.within), flag(c.jump));
            } else if constexpr (std::is_same_v<T, cmd::Press>) {
                return fmt::format("Press({})", button_text(c.button));
            } else if constexpr (std::is_same_v<T, cmd::Stop>) {
                return "Stop";
            } else if constexpr (std::is_same_v<T, cmd::Say>) {
                return "Say(" + quoted_text(c.text) + ")";
            } else if constexpr (std::is_same_v<T, cmd::Edit>) {
                return "Edit(" + quoted_text(c.op_json) + ")";
            } else if constexpr (std::is_same_v<T, cmd::Undo>) {
                return "Undo";
            } else if constexpr (std::is_same_v<T, cmd::Select>) {
                return "Select(" + quoted_text(c.text) + ")";
            } else if constexpr (std::is_same_v<T, cmd::Agent>) {
                return "Agent(" + quoted_text(c.request_json) + ")";
            } else if constexpr (std::is_same_v<T, cmd::Key>) {
                return "Key(" + quoted_text(c.text) + ")";
            } else {
                // This branch takes every alternative not named above. A new command type without
                // its own branch fails to compile here, unless it also has a fitting `on` member.
                return fmt::format("Advanced({})", flag(c.on));
            }
        },
        command);
}

}  // namespace tovlen_test
