#pragma once
// The records of stock layouts as JSON: `LayoutRequest` {"op", "layout", "instance",
// "position" (3 numbers), "yaw"}, the text of an `Op` request whose "op" is
// "place_stock_layout", and `LayoutFile` {"requires", "entities"} (other members ignored), the
// text of a built-in layout. The readers fail with the JSON reader's texts, each ending
// " at line {} column {}"; a request's failure inside a member or element starts with its
// path ("position[1]: ...").

#include <array>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-studio/doc/ops.h"

namespace dravo::studio {

/// A placement request.
struct LayoutRequest {
    std::string layout;
    std::string instance;
    /// Where the layout's origin goes (m).
    std::array<double, 3> position{};
    /// The turn about +Y (rad).
    double yaw = 0;
    bool operator==(const LayoutRequest&) const = default;
};

/// A layout: the blocks it needs and its entities in placement order.
struct LayoutFile {
    std::vector<std::string> requires_blocks;
    std::vector<StudioEntity> entities;
};

/// Whether the whole text is one JSON object whose "op" is the string "place_stock_layout".
bool is_layout_request(std::string_view text);

/// Reads a `LayoutRequest` (an object with exactly its five members, or an array of them in
/// order).
std::expected<LayoutRequest, std::string> read_layout_request(std::string_view text);

/// Reads a `LayoutFile`.
std::expected<LayoutFile, std::string> read_layout_file(std::string_view text);

}  // namespace dravo::studio
