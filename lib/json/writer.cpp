/*
 * Turns JSON values into compact text by appending to a string the caller owns. `write_value`
 * picks a writer by kind and calls itself for array items and object members, so its recursion is
 * as deep as the value is nested. Object keys take the same escaping path as string values.
 */
#include "lib/json/writer.h"

#include <charconv>
#include <cmath>

namespace json {

void write_string(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    // `run` is the start of the bytes not yet copied; plain stretches are appended in one go when
    // an escape or the end is reached.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
        // characters without this cast.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.substr(run, i - run));
        run = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
        }
    }
    // After an escape in last place `run` equals the size, and `substr` then gives an empty view.
    out.append(text.substr(run));
    out += '"';
}

void write_float(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The shortest digits come from the exponent form: d[.ddd]e±x.
    char buffer[40];
    // With no precision given, `to_chars` yields the fewest digits that read back to the same
    // value. The longest such text has 24 characters, as in -1.7976931348623157e+308, so the
    // buffer is large enough.
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    // Taking the sign off first lets the layouts below deal with digits only; it also keeps the
    // minus of -0.0.
    if (text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    const std::size_t e = text.find('e');
    std::string digits(1, text[0]);
    // For 1.25e-07 the 'e' is at index 4, so "25" joins the "1"; for 5e+00 it is at index 1 and
    // there is no fraction to add.
    if (e > 2) digits.append(text.substr(2, e - 2));
    int exponent = 0;
    const char* exp_start = text.data() + e + 1;
    // `from_chars` does not accept a leading plus sign.
    if (*exp_start == '+') ++exp_start;
    std::from_chars(exp_start, text.data() + text.size(), exponent);
    // The decimal point sits after `point` digits (value = 0.digits × 10^point).
    const int count = static_cast<int>(digits.size());
    const int point = exponent + 1;
    // Whole numbers: 1e15 has one digit and `point` 16, so 15 zeros follow and then ".0".
    if (point >= count && point <= 16) {
        out += digits;
        out.append(static_cast<std::size_t>(point - count), '0');
        out += ".0";
    } else if (point > 0 && point <= 16) {
        // The point falls inside the digits: 123456789 with `point` 6 gives 123456.789.
        out.append(digits, 0, static_cast<std::size_t>(point));
        out += '.';
        out.append(digits, static_cast<std::size_t>(point));
    } else if (point > -5 && point <= 0) {
        // Small fractions: 1e-5 has `point` -4, so four zeros come before the digit. 1e-6 has -5
        // and takes the exponent form.
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'e';
        // This is the parsed exponent again, now without the padding zero or plus sign: e-07
        // becomes e-7.
        out += std::to_string(point - 1);
    }
}

std::string float_text(double value) {
    std::string out;
    write_float(out, value);
    return out;
}

void write_uint(std::string& out, std::uint64_t value) {
    // The longest 64-bit integer text is 20 characters, with or without a sign.
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

void write_int(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

void write_value(std::string& out, const Value& value) {
    switch (value.kind()) {
        case Kind::Null:
            out += "null";
            return;
        case Kind::Bool:
            out += *value.as_bool() ? "true" : "false";
            return;
        case Kind::Int:
            write_int(out, *value.as_int());
            return;
        case Kind::Uint:
            write_uint(out, *value.as_uint());
            return;
        case Kind::Float:
            write_float(out, *value.as_float());
            return;
        case Kind::String:
            write_string(out, *value.as_string());
            return;
        case Kind::Array: {
            out += '[';
            bool first = true;
            for (const Value& item : *value.as_array()) {
                if (!first) out += ',';
                first = false;
                write_value(out, item);
            }
            out += ']';
            return;
        }
        case Kind::Object: {
            out += '{';
            bool first = true;
            // Repeated keys are all written, since the object stores each occurrence.
            for (const Member& member : *value.as_object()) {
                if (!first) out += ',';
                first = false;
                write_string(out, member.key);
                out += ':';
                write_value(out, member.value);
            }
            out += '}';
            return;
        }
    }
}

}  // namespace json
