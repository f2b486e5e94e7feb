#include "apps/cli/commands/platform/toml_reader.h"

#include <fmt/format.h>

#include <algorithm>

#include "dravo/dravo-package/values/data_text.h"
#include "lib/base/number_text.h"
#include "lib/toml_edit/depth_guard.h"

namespace cli {
std::string toml_node_error(std::string_view text, const toml::node& node,
                            std::string_view message) {
    const auto& source = node.source();
    std::size_t span = 1;
    if (source.end.line == source.begin.line && source.end.column > source.begin.column) {
        span = source.end.column - source.begin.column;
    }
    return dravo::package::toml_error_text(text, source.begin.line, source.begin.column, span,
                                           message);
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
    // The reader recurses into nested keys and values; a text that nests too deep is refused
    // before it could exhaust the stack.
    if (auto deep = toml_edit::find_too_deep(text, toml_edit::max_toml_depth)) {
        return base::fail(base::Error(toml_error_text(
            text, deep->first, deep->second, 1,
            fmt::format("keys and values nest more than {} levels", toml_edit::max_toml_depth))));
    }
    try {
        return toml::parse(text);
    } catch (const toml::parse_error& error) {
        const auto& source = error.source();
        return base::fail(base::Error(
            toml_error_text(text, source.begin.line, source.begin.column, 1, error.description())));
    }
}

}  // namespace cli
