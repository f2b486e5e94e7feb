#pragma once
// The two path requests on a grid: a plain walk between two points, and a route across floors
// over one-way links (ladders, lift stops) that comes back as walking legs and link crossings.
// Ends are found within 2 m (`nearest_open_cell`), link ends within 0.75 m; an end beyond the
// grid's edge is found around the edge cell nearest to it, however far away. Every failure is
// none; no answer depends on an earlier call. A caller that asks often keeps a `PathRoom` and
// its answer's list, so that its requests allocate nothing once they have grown.

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "morva/morva-nav/grid.h"
#include "morva/morva-nav/search.h"

namespace morva::nav {

/// A one-way link between floors: from point, to point (m, feet) and its length (m). Its index is
/// its position in the list handed to `linked_path`.
struct FloorLink {
    Point from{};
    Point to{};
    float length = 0;
};

/// A leg of a linked path: walk these points, or cross the link of that index.
struct WalkLeg {
    std::vector<Point> points;
    bool operator==(const WalkLeg&) const = default;
};
struct LinkLeg {
    std::uint32_t link = 0;
    bool operator==(const LinkLeg&) const = default;
};
using PathLeg = std::variant<WalkLeg, LinkLeg>;

/// Search radius of path ends and of link ends (m).
inline constexpr float path_end_radius = 2.0f;
inline constexpr float link_end_radius = 0.75f;

/// The search cost (1/20 m) of a link whose ends found these places: 20 × its length or the
/// distance between the two cells' centres, whichever is more, rounded; never below the estimate
/// between the cells, and at least 1.
std::uint32_t floor_link_cost(const NavGrid& grid, const FloorLink& link, GridNode from,
                              GridNode to);

/// The waypoints of a walk from start to goal (feet points), smoothed, without the start; the
/// last is the goal's own x and z when it lies in the goal cell, else that cell's centre, at the
/// floor height. A start and goal in one place give the start's x and z at the floor height.
std::optional<std::vector<Point>> grid_path(const NavGrid& grid, const Point& start,
                                            const Point& goal);

/// The working lists of a walk request (the search's places and the unsmoothed points), kept by
/// a caller between requests for their room; what they hold between requests means nothing.
struct PathRoom {
    std::vector<PathNode> nodes;
    std::vector<Point> points;
};

/// The same walk into `out` (emptied first, its room kept): whether one was found; `out` stays
/// empty when none was.
bool grid_path_into(const NavGrid& grid, const Point& start, const Point& goal, PathRoom& room,
                    std::vector<Point>& out);

/// A route from start to goal over the links: walks and link crossings in order, the last leg a
/// walk that ends at the goal point. A link with an end that finds no place is left out; a link
/// costs at least the estimate between its ends.
std::optional<std::vector<PathLeg>> linked_path(const NavGrid& grid, const Point& start,
                                                const Point& goal,
                                                std::span<const FloorLink> links);

}  // namespace morva::nav
