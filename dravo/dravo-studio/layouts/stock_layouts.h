#pragma once
// The nine stock layouts built into the program: tested assemblies of stock pieces, each the
// JSON text of one `LayoutFile`, looked up by exact, case-sensitive id.

#include <optional>
#include <string_view>
#include <vector>

namespace dravo::studio {

/// The text of the layout with this id, or none.
std::optional<std::string_view> stock_layout_text(std::string_view id);

/// The ids of the built-in layouts, in byte order.
std::vector<std::string_view> stock_layout_ids();

}  // namespace dravo::studio
