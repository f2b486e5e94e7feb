#pragma once
// The built-in template table: sixteen game folders under "games/" beside the configuration
// file, each with the one-line text the planner chooses by.

#include <span>
#include <string_view>

namespace dravo::agent {

/// One row: a folder path relative to the configuration file's folder, and its description.
struct TemplateRow {
    std::string_view path;
    std::string_view about;
};

/// The sixteen rows in the planner's order.
std::span<const TemplateRow> builtin_template_rows();

}  // namespace dravo::agent
