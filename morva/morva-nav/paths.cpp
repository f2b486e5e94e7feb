/*
 * Turns a start and a goal into a route over the grid, either walking only or with floor links as
 * extra edges. Both ways snap the two ends to standable places, search between those nodes, set
 * the route's ends from the queried points and smooth each walked stretch. An end with no
 * standable place in reach, or a failed search, gives no route.
 */
#include "morva/morva-nav/paths.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-nav/nav_numbers.h"
#include "morva/morva-nav/search.h"
#include "morva/morva-nav/smooth.h"

namespace morva::nav {

namespace {

constexpr float cost_units_per_metre = 20.0f;

// The larger of the two, ignoring a NaN.
float larger(float a, float b) { return std::fmax(a, b); }

}  // namespace

// The horizontal distance between the cell centres is a floor under the link's stated length: a
// length of 2 m between centres 3 m apart gives 20 × 3 = 60. A NaN length falls back to that
// distance. The result is also never below the search's estimate between the two cells, nor below
// 1, even for a zero-length link within one cell.
std::uint32_t floor_link_cost(const NavGrid& grid, const FloorLink& link, GridNode from,
                              GridNode to) {
    const auto [fx, fz] = grid.cell_centre(from.cell);
    const auto [tx, tz] = grid.cell_centre(to.cell);
    const float d = std::sqrt((tx - fx) * (tx - fx) + (tz - fz) * (tz - fz));
    const std::uint32_t by_length =
        detail::round_u32(cost_units_per_metre * larger(larger(link.length, d), 0.0f));
    return std::max({by_length, grid_estimate(grid, from.cell, to.cell), std::uint32_t{1}});
}

namespace {

// Keeps the caller's x and z even when the node lies in another cell; only the height comes from
// the grid.
Point start_point(const NavGrid& grid, const Point& start, GridNode node) {
    return {start[0], grid.node_point(node)[1], start[2]};
}

}  // namespace

std::optional<std::vector<Point>> grid_path(const NavGrid& grid, const Point& start,
                                            const Point& goal) {
    PathRoom room;
    std::vector<Point> out;
    if (!grid_path_into(grid, start, goal, room, out)) return std::nullopt;
    return out;
}

bool grid_path_into(const NavGrid& grid, const Point& start, const Point& goal, PathRoom& room,
                    std::vector<Point>& out) {
    // Cleared before any early return, so a failed call leaves no old route behind.
    out.clear();
    const std::optional<GridNode> from = nearest_open_cell(grid, start, path_end_radius);
    const std::optional<GridNode> to = nearest_open_cell(grid, goal, path_end_radius);
    if (!from || !to) return false;
    if (!search_grid_into(grid, *from, *to, {}, room.nodes)) return false;
    std::vector<Point>& points = room.points;
    points.clear();
    for (const PathNode& n : room.nodes) points.push_back(grid.node_point(n.node));
    if (const std::optional<Point> end = nearest_grid_point(grid, goal, path_end_radius))
        points.back() = *end;
    points.front() = start_point(grid, start, *from);
    smooth_path_into(grid, points, out);
    return true;
}

std::optional<std::vector<PathLeg>> linked_path(const NavGrid& grid, const Point& start,
                                                const Point& goal,
                                                std::span<const FloorLink> links) {
    const std::optional<GridNode> from = nearest_open_cell(grid, start, path_end_radius);
    const std::optional<GridNode> to = nearest_open_cell(grid, goal, path_end_radius);
    if (!from || !to) return std::nullopt;
    std::vector<LinkEdge> edges;
    for (std::uint32_t i = 0; i < links.size(); ++i) {
        const std::optional<GridNode> a = nearest_open_cell(grid, links[i].from, link_end_radius);
        const std::optional<GridNode> b = nearest_open_cell(grid, links[i].to, link_end_radius);
        if (!a || !b) continue;
        // `i` is the index in the caller's `links`, which differs from the edge's own position
        // once a link has been skipped.
        edges.push_back(LinkEdge{*a, *b, floor_link_cost(grid, links[i], *a, *b), i});
    }
    const std::optional<std::vector<PathNode>> path = search_grid(grid, *from, *to, edges);
    if (!path) return std::nullopt;

    std::vector<PathLeg> legs;
    std::vector<Point> walk{start_point(grid, start, *from)};
    for (const PathNode& n : *path) {
        if (!n.link) {
            walk.push_back(grid.node_point(n.node));
            continue;
        }
        // Right after another link, `walk` holds only the landing place, so no walk leg is put
        // between the two.
        if (walk.size() >= 2)
            legs.emplace_back(std::in_place_type<WalkLeg>, smooth_path(grid, walk));
        legs.emplace_back(std::in_place_type<LinkLeg>, *n.link);
        walk = {grid.node_point(n.node)};
    }
    const Point end = nearest_grid_point(grid, goal, path_end_radius).value_or(walk.back());
    // A single point means the last node was reached by a link: the end is added after the landing
    // place, which overwriting would lose.
    if (walk.size() == 1) {
        walk.push_back(end);
    } else {
        walk.back() = end;
    }
    legs.emplace_back(std::in_place_type<WalkLeg>, smooth_path(grid, walk));
    return legs;
}

}  // namespace morva::nav
