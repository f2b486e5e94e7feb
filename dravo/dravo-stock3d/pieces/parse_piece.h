#pragma once
// Collider piece texts: "b cx cy cz hx hy hz" (a box by its centre and half extents) or
// "h x y z x y z x y z x y z ..." (the convex hull of four or more points), every length a
// whole number of millimetres in the model's frame.

#include <expected>
#include <string>
#include <string_view>

#include "dravo/dravo-stock3d/stock_library.h"

namespace dravo::stock3d {

/// One piece in metres, or the load's message "model {id}: piece {text}: lengths are whole
/// millimetres" / "model {id}: piece {text} is neither `b` and 6 lengths nor `h` and 4 or
/// more points". Every length is read before the letter is looked at.
std::expected<ColliderPiece, std::string> parse_piece(std::string_view text,
                                                      std::string_view model_id);

}  // namespace dravo::stock3d
