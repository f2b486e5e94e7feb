#include "lib/toml_read/error_text.h"

#include <fmt/format.h>

#include <algorithm>

#include "lib/base/text.h"

namespace toml_read {

namespace {

// The 1-based `line` of `text` without its line end; empty past the last line.
std::string_view line_of(std::string_view text, std::size_t line) {
    std::size_t start = 0;
    for (std::size_t n = 1; n < line; ++n) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) return {};
        start = end + 1;
    }
    std::string_view rest = text.substr(std::min(start, text.size()));
    rest = rest.substr(0, rest.find('\n'));
    if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    return rest;
}

}  // namespace

std::string toml_error_text(std::string_view text, std::size_t line, std::size_t column,
                            std::size_t span, std::string_view message) {
    // A very long line is shown as a window around the column, so a message stays readable.
    constexpr std::size_t context = 80;
    line = std::max<std::size_t>(line, 1);
    column = std::max<std::size_t>(column, 1);
    std::string_view shown = line_of(text, line);
    std::size_t offset = column - 1;
    std::string head;
    std::string tail;
    if (offset > context && offset <= shown.size()) {
        std::size_t start = offset - context;
        while (start > 0 && (static_cast<unsigned char>(shown[start]) & 0xC0) == 0x80) --start;
        shown.remove_prefix(start);
        offset -= start;
        head = "...";
    }
    if (shown.size() > offset + context) {
        std::size_t end = offset + context;
        while (end > offset && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80) --end;
        shown = shown.substr(0, end);
        tail = "...";
    }
    const std::string number = std::to_string(line);
    const std::string gutter(number.size(), ' ');
    // The quoted line shows control characters as escapes, and the carets stay under the
    // column they point at.
    const std::string quoted = base::escape_controls(shown);
    const std::size_t caret_at =
        base::escape_controls(shown.substr(0, std::min(offset, shown.size()))).size() +
        (offset > shown.size() ? offset - shown.size() : 0);
    return fmt::format(
        "TOML parse error at line {}, column {}\n{} |\n{} | {}{}{}\n{} | {}{}\n{}", line, column,
        gutter, number, head, quoted, tail, gutter, std::string(head.size() + caret_at, ' '),
        std::string(std::max<std::size_t>(span, 1), '^'), base::escape_controls(message));
}

}  // namespace toml_read
