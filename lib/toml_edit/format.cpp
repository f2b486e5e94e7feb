/*
 * Builds TOML text for keys, strings and floats held in memory. key_text() writes a name bare
 * where is_bare_key() allows it and otherwise quotes it through basic_string(), so the single name
 * a.b does not turn into a dotted path. float_text() always leaves a mark of a float, so that a
 * whole number does not read back as an integer.
 */
#include "lib/toml_edit/format.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace toml_edit {

bool is_bare_key(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string key_text(std::string_view name) {
    return is_bare_key(name) ? std::string(name) : basic_string(name);
}

std::string basic_string(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters; as unsigned they go through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                // TOML allows no other control character inside a basic string.
                if (byte < 0x20 || byte == 0x7F) {
                    out += fmt::format("\\u{:04X}", byte);
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

std::string float_text(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[400];
    const double magnitude = std::fabs(value);
    // Zero is below 1e-4 but takes the fixed form, which gives "0.0".
    if (magnitude != 0 && (magnitude >= 1e16 || magnitude < 1e-4)) {
        auto [end, ec] =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
        // to_chars writes "1.5e-05" or "1e+16"; TOML reads "1.5e-5" and "1e16" the same way and
        // they are shorter.
        const std::string_view raw(buffer, static_cast<std::size_t>(end - buffer));
        // For 1e+16 the part before the e is "1" and the exponent "+16", which gives "1e16"; 2e-05
        // keeps its minus, loses the zero and gives "2e-5".
        const std::size_t e = raw.find('e');
        std::string out(raw.substr(0, e));
        out += 'e';
        std::string_view exponent = raw.substr(e + 1);
        if (!exponent.empty() && exponent.front() == '-') {
            out += '-';
            exponent.remove_prefix(1);
        } else if (!exponent.empty() && exponent.front() == '+') {
            exponent.remove_prefix(1);
        }
        while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
        out += exponent;
        return out;
    }
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string out(buffer, end);
    // 100 comes out of to_chars as "100", which TOML would read as an integer; this makes it
    // "100.0".
    if (out.find('.') == std::string::npos) out += ".0";
    return out;
}

}  // namespace toml_edit
