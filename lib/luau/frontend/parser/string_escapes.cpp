#include "lib/luau/frontend/parser/string_escapes.h"

#include "lib/base/text.h"

namespace luau {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

bool decode_quoted_string(std::string_view raw, std::string& out) {
    out.clear();
    out.reserve(raw.size());
    std::size_t i = 0;
    while (i < raw.size()) {
        char c = raw[i];
        if (c != '\\') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 >= raw.size()) return false;
        char e = raw[i + 1];
        i += 2;
        switch (e) {
            case '\r':
                out.push_back('\n');
                if (i < raw.size() && raw[i] == '\n') ++i;
                break;
            case '\n':
                out.push_back('\n');
                break;
            case 'a':
                out.push_back('\a');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'v':
                out.push_back('\v');
                break;
            case '\\':
            case '"':
            case '\'':
            case '`':
            case '{':
            case '}':
                out.push_back(e);
                break;
            case 'z':
                while (i < raw.size() && is_space(raw[i])) ++i;
                break;
            case 'x': {
                if (i + 2 > raw.size()) return false;
                int high = hex_value(raw[i]);
                int low = hex_value(raw[i + 1]);
                if (high < 0 || low < 0) return false;
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                break;
            }
            case 'u': {
                if (i >= raw.size() || raw[i] != '{') return false;
                ++i;
                std::uint32_t code = 0;
                std::size_t digits = 0;
                while (i < raw.size() && hex_value(raw[i]) >= 0) {
                    code = code * 16 + static_cast<std::uint32_t>(hex_value(raw[i]));
                    if (code > 0x10FFFF) return false;
                    ++i;
                    ++digits;
                }
                if (digits == 0 || i >= raw.size() || raw[i] != '}') return false;
                ++i;
                base::append_utf8(out, static_cast<char32_t>(code));
                break;
            }
            default: {
                if (e < '0' || e > '9') {
                    // An escape Luau does not know keeps its character: "\q" is "q".
                    out.push_back(e);
                    break;
                }
                int value = e - '0';
                for (int n = 0; n < 2 && i < raw.size() && raw[i] >= '0' && raw[i] <= '9'; ++n)
                    value = value * 10 + (raw[i++] - '0');
                if (value > 255) return false;
                out.push_back(static_cast<char>(value));
                break;
            }
        }
    }
    return true;
}

void decode_long_string(std::string_view raw, std::string& out) {
    out.clear();
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        out.push_back(raw[i]);
    }
}

}  // namespace luau
