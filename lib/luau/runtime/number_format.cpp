/*
 * Turns a double into text by taking its shortest round-trip digits and decimal exponent from
 * `std::to_chars`, then placing the point or an exponent by hand.
 */
#include "lib/luau/runtime/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace luau {

std::string format_number(double value) {
    // Luau prints every NaN alike, whatever its sign bit (0/0 has it set on x86-64).
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Zero is settled here because the `value < 0` test below is false for -0 and would drop its
    // sign.
    if (value == 0) return std::signbit(value) ? "-0" : "0";

    // The shortest round-trip digits, read out of the scientific form "d.ddde±x".
    char scientific[32];
    // At most 17 digits, a point and an exponent like "e-308" are written, so 32 bytes always
    // suffice.
    auto written = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                 std::chars_format::scientific);
    std::string_view text(scientific, static_cast<std::size_t>(written.ptr - scientific));
    std::size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (c != '.') digits.push_back(c);
    }
    // `to_chars` writes no terminating null; the string copy gives `atoi` one.
    int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    int count = static_cast<int>(digits.size());
    int dot = exponent + 1;  // digits before the decimal point

    std::string out = value < 0 ? "-" : "";
    // 1e-6 has dot -5 and prints as "0.000001"; 1e-7 has dot -6 and goes to the exponent form.
    if (dot >= -5 && dot <= 21) {
        if (dot <= 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-dot), '0');
            out += digits;
        } else if (dot >= count) {
            out += digits;
            out.append(static_cast<std::size_t>(dot - count), '0');
        } else {
            // 123.45 has digits "12345" and dot 3, giving "123" and "45".
            out += digits.substr(0, static_cast<std::size_t>(dot));
            out += '.';
            out += digits.substr(static_cast<std::size_t>(dot));
        }
        return out;
    }
    out += digits[0];
    if (count > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += exponent < 0 ? "e-" : "e+";
    int magnitude = std::abs(exponent);
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
}

}  // namespace luau
