#pragma once
// Loading a stock library text: the decoded records checked and turned into a `StockLibrary`.
// Models first, then materials, clips and carries, each list in file order; the first failure
// ends the load and is its only result:
//   "catalogue.toml: {reader's error}"
//   "model {id}: no such category" / "...: collider is box, cylinder, pieces or none" /
//   "...: piece ..." / "...: at most 4 zones" / "...: {text} is not a #rrggbb colour"
//   "material {id}: {text} is not a #rrggbb colour"
//   "clip {id}: key {text}: too short" / "no part" / "no ease" / "{number message}" /
//   "needs t and nine numbers"; "clip {id}: seconds must be above 0"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "dravo/dravo-stock3d/stock_library.h"

namespace dravo::stock3d {

/// Reads and checks one library text.
std::expected<StockLibrary, std::string> load_stock3d_library(std::string_view text);

/// One key text "part t ease px py pz rx ry rz sx sy sz", or its message "key {text}: ..."
/// (without the clip's prefix).
std::expected<ClipKey, std::string> parse_clip_key(std::string_view text);

/// A "#rrggbb" text (either case) as linear channels, or "{text} is not a #rrggbb colour".
std::expected<morva::schema::Rgb, std::string> parse_hex_colour(std::string_view text);

/// The category of exactly that name (letter case included, no spaces), or none.
std::optional<StockCategory> stock_category_from_name(std::string_view name);

/// A category's name.
std::string_view stock_category_name(StockCategory category);

}  // namespace dravo::stock3d
