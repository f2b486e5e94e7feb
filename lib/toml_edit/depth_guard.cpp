/*
 * Scans TOML text once, without recursion, and stops at the first place where header dots, key
 * dots and open brackets together exceed the limit. Strings and comments are skipped, so brackets
 * and dots inside them do not count. With `[a.b]` above `c.d = {e.f = 1}`, the sum at the last dot
 * is 1 + 2 + 1 = 4.
 */
#include "lib/toml_edit/depth_guard.h"

#include <string>
#include <vector>

namespace toml_edit {

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<std::pair<std::size_t, std::size_t>> find_too_deep(std::string_view text,
                                                                  std::size_t max_depth) {
    std::size_t line = 1;
    std::size_t line_start = 0;
    std::size_t open = 0;
    // The key dots counted when each open bracket opened: siblings in one list or inline
    // table do not add up, only a chain of nested keys does.
    std::vector<std::size_t> saved;
    std::size_t header_dots = 0;
    std::size_t statement_dots = 0;
    bool in_header = false;
    bool line_blank = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            line_start = i + 1;
            line_blank = true;
            // Inside an open bracket the statement goes on over the line end, so its dots stay
            // counted.
            if (open == 0) statement_dots = 0;
            continue;
        }
        if (c == '#') {
            while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
            continue;
        }
        if (c == '"' || c == '\'') {
            const std::string triple(3, c);
            const bool multi = text.substr(i, 3) == triple;
            const std::size_t width = multi ? 3 : 1;
            std::size_t j = i + width;
            for (; j < text.size(); ++j) {
                // Only double-quoted strings have escapes; stepping over the escaped character
                // keeps `\"` from ending the string.
                if (c == '"' && text[j] == '\\') {
                    ++j;
                    continue;
                }
                if (text[j] == '\n') {
                    if (!multi) break;
                    ++line;
                    line_start = j + 1;
                }
                if (multi ? text.substr(j, 3) == triple : text[j] == c) break;
            }
            // Continue at the closing quote, or before the line end of an unclosed string.
            i = (j < text.size() && text[j] == '\n' && !multi) ? j - 1 : j + width - 1;
            line_blank = false;
            continue;
        }
        const bool blank = c == ' ' || c == '\t' || c == '\r';
        // In `[[a]]` only the first bracket lands here. The second counts as an open one until its
        // partner closes it, and the last `]` ends the header.
        if (c == '[' && line_blank && open == 0) {
            in_header = true;
            header_dots = 0;
        } else if (c == '[' || c == '{') {
            ++open;
            saved.push_back(statement_dots);
        } else if ((c == ']' || c == '}') && open > 0) {
            --open;
            statement_dots = saved.back();
            saved.pop_back();
        } else if (c == ',' && open > 0) {
            // The next sibling starts from the count at the bracket: in `{a.b = 1, c.d = 2}` each
            // key adds one dot, not two together.
            statement_dots = saved.back();
        } else if (c == ']' && in_header) {
            in_header = false;
        } else if (c == '.') {
            const bool in_number =
                i > 0 && i + 1 < text.size() && is_digit(text[i - 1]) && is_digit(text[i + 1]);
            if (!in_number) {
                (in_header ? header_dots : statement_dots) += 1;
                if (header_dots + statement_dots + open > max_depth) {
                    // The column counts bytes from the start of the line, so a character of two
                    // UTF-8 bytes moves it by two.
                    return std::pair{line, i - line_start + 1};
                }
            }
        }
        if (open > max_depth) return std::pair{line, i - line_start + 1};
        if (!blank) line_blank = false;
    }
    return std::nullopt;
}

}  // namespace toml_edit
