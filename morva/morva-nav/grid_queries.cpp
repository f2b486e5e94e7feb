#include <algorithm>
#include <cmath>

#include "morva/morva-nav/grid.h"
#include "morva/morva-nav/nav_numbers.h"

namespace morva::nav {

namespace {

// How far below and above a point its floor may lie (m).
constexpr float floor_below = 4.0f;
constexpr float floor_above = 0.5f;

// The highest level of a cell whose height lies from 4 m below to 0.5 m above y.
std::optional<std::uint8_t> floor_under(std::span<const float> heights, float y) {
    for (std::size_t i = heights.size(); i-- > 0;) {
        const float k = heights[i];
        if (y - floor_below <= k && k <= y + floor_above) return static_cast<std::uint8_t>(i);
    }
    return std::nullopt;
}

struct Found {
    GridNode node;
    bool own_cell = false;
};

std::optional<Found> nearest_cell(const NavGrid& grid, const Point& point, float radius) {
    if (!detail::finite_point(point) || grid.empty()) return std::nullopt;
    const auto w = static_cast<std::int64_t>(grid.width());
    const auto d = static_cast<std::int64_t>(grid.depth());
    // A window wider than the grid scans nothing more, so the count is held to the grid's size.
    const std::int64_t n = static_cast<std::int64_t>(
        std::min<std::uint64_t>(detail::ceil_u64(2.0 * std::max(radius, 0.0f)),
                                static_cast<std::uint64_t>(std::max(w, d))));
    auto [column, row] = grid.column_row(point[0], point[2]);
    const bool inside = column >= 0 && row >= 0 && column < w && row < d;
    column = std::clamp<std::int64_t>(column, 0, w - 1);
    row = std::clamp<std::int64_t>(row, 0, d - 1);
    const auto own = static_cast<std::uint32_t>(row * w + column);

    std::optional<Found> best;
    float best_score = 0;
    for (std::int64_t r = std::max<std::int64_t>(row - n, 0); r <= std::min(row + n, d - 1); ++r) {
        for (std::int64_t c = std::max<std::int64_t>(column - n, 0);
             c <= std::min(column + n, w - 1); ++c) {
            const auto cell = static_cast<std::uint32_t>(r * w + c);
            const std::span<const float> hs = grid.heights(cell);
            const std::optional<std::uint8_t> level = floor_under(hs, point[1]);
            if (!level) continue;
            const float dy = hs[*level] - point[1];
            float score = dy * dy;
            const bool own_cell = inside && cell == own;
            if (!own_cell) {
                const auto [cx, cz] = grid.cell_centre(cell);
                const float dx = point[0] - cx;
                const float dz = point[2] - cz;
                score += dx * dx + dz * dz;
            }
            if (!best || score < best_score) {
                best = Found{GridNode{cell, *level}, own_cell};
                best_score = score;
            }
        }
    }
    return best;
}

}  // namespace

std::vector<Point> walkable_points_in_box(const NavGrid& grid, const Box& box) {
    std::vector<Point> points;
    for (std::size_t cell = 0; cell < grid.cell_count(); ++cell) {
        const std::span<const float> hs = grid.heights(cell);
        if (hs.empty()) continue;
        const auto [cx, cz] = grid.cell_centre(cell);
        if (!(box[0] <= cx && cx <= box[3] && box[2] <= cz && cz <= box[5])) continue;
        for (const float h : hs) {
            if (box[1] <= h && h <= box[4]) points.push_back({cx, h, cz});
        }
    }
    return points;
}

std::optional<GridNode> nearest_open_cell(const NavGrid& grid, const Point& point, float radius) {
    const std::optional<Found> found = nearest_cell(grid, point, radius);
    if (!found) return std::nullopt;
    return found->node;
}

std::optional<Point> nearest_grid_point(const NavGrid& grid, const Point& point, float radius) {
    const std::optional<Found> found = nearest_cell(grid, point, radius);
    if (!found) return std::nullopt;
    Point p = grid.node_point(found->node);
    if (found->own_cell) {
        p[0] = point[0];
        p[2] = point[2];
    }
    return p;
}

std::optional<std::uint8_t> level_near(const NavGrid& grid, std::size_t cell, float height) {
    const int level = detail::level_near_in(grid.heights(cell), height);
    if (level < 0) return std::nullopt;
    return static_cast<std::uint8_t>(level);
}

}  // namespace morva::nav
