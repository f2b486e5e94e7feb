#pragma once
// Straight walks on the grid and the thinning of a found path into the waypoints an NPC walks
// in straight lines.

#include <span>
#include <vector>

#include "morva/morva-nav/grid.h"

namespace morva::nav {

/// Whether one can walk straight from a to b: a stands on its cell's highest floor from 4 m below
/// to 0.5 m above it, the line is sampled every 1/8 m, each sample's cell has a level within
/// 0.5 m of the current height, and the walk ends within 0.5 m of b's height. A non-finite point
/// never walks.
bool walk_is_clear(const NavGrid& grid, const Point& a, const Point& b);

/// The waypoints to walk after the first point: from each anchor the farthest later point that
/// a straight walk reaches (at least the next one); the last point is always kept. Fewer than two
/// points come back unchanged.
std::vector<Point> smooth_path(const NavGrid& grid, const std::vector<Point>& points);

/// The same into `out` (emptied first, its room kept); `points` must not be `out`.
void smooth_path_into(const NavGrid& grid, std::span<const Point> points, std::vector<Point>& out);

}  // namespace morva::nav
