#pragma once
// The path search over a grid's standable places: A* with eight neighbours a cell (no corner
// cut, a step rises or falls at most 0.5 m) and optional one-way link edges, in cost units of
// 1/20 m (10 straight, 14 diagonal). Equally cheap paths are decided by the order entries leave
// the open set (f, g, cell, level, each ascending), the neighbour order and strict relaxation.
// A search gives up after 20,000 expansions, and at its 250th expansion proves an enclosed goal
// unreachable when at most 4,000 places can reach it. No answer depends on an earlier call; the
// search's working room stays with the thread for the next one.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "morva/morva-nav/grid.h"

namespace morva::nav {

/// Most expansions one search makes.
inline constexpr std::uint32_t max_expansions = 20000;

/// A one-way edge for one search: from node, to node, cost (1/20 m) and the caller's link index.
struct LinkEdge {
    GridNode from;
    GridNode to;
    std::uint32_t cost = 0;
    std::uint32_t link = 0;
};

/// How a path node was reached: by walking, or over the link of that index.
struct PathNode {
    GridNode node;
    std::optional<std::uint32_t> link;
    bool operator==(const PathNode&) const = default;
};

/// The estimate of the cost between two cells: 10 × max(dc, dr) + 4 × min(dc, dr).
std::uint32_t grid_estimate(const NavGrid& grid, std::uint32_t from_cell, std::uint32_t to_cell);

/// The places from the start to the goal (the start marked walking), or none: no path, the
/// expansion cap reached, or the goal proven unreachable. Both nodes must be places of the grid.
std::optional<std::vector<PathNode>> search_grid(const NavGrid& grid, GridNode start, GridNode goal,
                                                 std::span<const LinkEdge> edges);

/// The same into `out` (emptied first, its room kept), so that a caller that keeps `out` between
/// searches allocates nothing once it has grown: whether a path was found; `out` stays empty when
/// none was.
bool search_grid_into(const NavGrid& grid, GridNode start, GridNode goal,
                      std::span<const LinkEdge> edges, std::vector<PathNode>& out);

/// Grows the thread's search room to what a search on `grid` needs, so that the first search on
/// a new grid does not make it (a grid's builder calls it on the engine's own time).
void reserve_search_room(const NavGrid& grid);

}  // namespace morva::nav
