#include "apps/cli/commands/platform/toml_reader.h"

#include <fmt/format.h>

#include <algorithm>

#include "lib/base/number_text.h"

namespace cli {
namespace {

/// The 1-based `line` of `text` without its line end; empty past the end.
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
    line = std::max<std::size_t>(line, 1);
    column = std::max<std::size_t>(column, 1);
    const std::string number = std::to_string(line);
    const std::string gutter(number.size(), ' ');
    return fmt::format("TOML parse error at line {}, column {}\n{} |\n{} | {}\n{} | {}{}\n{}", line,
                       column, gutter, number, line_of(text, line), gutter,
                       std::string(column - 1, ' '),
                       std::string(std::max<std::size_t>(span, 1), '^'), message);
}

std::string toml_node_error(std::string_view text, const toml::node& node,
                            std::string_view message) {
    const auto& source = node.source();
    std::size_t span = 1;
    if (source.end.line == source.begin.line && source.end.column > source.begin.column) {
        span = source.end.column - source.begin.column;
    }
    return toml_error_text(text, source.begin.line, source.begin.column, span, message);
}

std::string invalid_type_message(const toml::node& node, std::string_view expected) {
    std::string what;
    if (const auto* s = node.as_string()) {
        what = fmt::format("string \"{}\"", s->get());
    } else if (const auto* i = node.as_integer()) {
        what = fmt::format("integer `{}`", i->get());
    } else if (const auto* f = node.as_floating_point()) {
        what = fmt::format("floating point `{}`", base::number_text(f->get()));
    } else if (const auto* b = node.as_boolean()) {
        what = fmt::format("boolean `{}`", b->get() ? "true" : "false");
    } else if (node.is_array()) {
        what = "sequence";
    } else if (node.is_table()) {
        what = "map";
    } else {
        what = "datetime";
    }
    return fmt::format("invalid type: {}, expected {}", what, expected);
}

base::Result<toml::table> parse_toml_document(std::string_view text) {
    try {
        return toml::parse(text);
    } catch (const toml::parse_error& error) {
        const auto& source = error.source();
        return base::fail(base::Error(
            toml_error_text(text, source.begin.line, source.begin.column, 1, error.description())));
    }
}

}  // namespace cli
