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

// A cell's score for a point past the grid's edge, less the squared distance from the point to
// the centre cell's centre, which every cell's score holds alike: with (a, b) the cell centre's
// offset from that centre and (dx, dz) the point's, the score is that squared distance plus
// a² − 2a·dx + b² − 2b·dz + (K − y)². The squared distance itself can be far larger than what
// tells two cells apart (at 4 km a float's squared metres step by 1, at 1000 km by 65536), so
// two cells are compared through the difference of their scores, whose large terms are small
// multiples of the point's coordinates and exact in doubles.
struct FarScore {
    double a = 0;
    double b = 0;
    double rest = 0;  // a² + b² + (K − y)²
};

// Whether `cell` scores strictly less than `best` for the point (x, z) around the centre cell's
// centre (xc, zc).
bool scores_less(const FarScore& cell, const FarScore& best, double x, double z, double xc,
                 double zc) {
    const double da = cell.a - best.a;
    const double db = cell.b - best.b;
    const double offsets = (da * x + db * z) - (da * xc + db * zc);
    return cell.rest - best.rest - 2 * offsets < 0;
}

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
    const auto [xc, zc] = grid.cell_centre(own);

    std::optional<Found> best;
    float best_score = 0;
    FarScore best_far;
    for (std::int64_t r = std::max<std::int64_t>(row - n, 0); r <= std::min(row + n, d - 1); ++r) {
        for (std::int64_t c = std::max<std::int64_t>(column - n, 0);
             c <= std::min(column + n, w - 1); ++c) {
            const auto cell = static_cast<std::uint32_t>(r * w + c);
            const std::span<const float> hs = grid.heights(cell);
            const std::optional<std::uint8_t> level = floor_under(hs, point[1]);
            if (!level) continue;
            const auto [cx, cz] = grid.cell_centre(cell);
            bool better = false;
            if (inside) {
                const float dy = hs[*level] - point[1];
                float score = dy * dy;
                if (cell != own) {
                    const float dx = point[0] - cx;
                    const float dz = point[2] - cz;
                    score += dx * dx + dz * dz;
                }
                better = !best || score < best_score;
                if (better) best_score = score;
            } else {
                const double dy = double{hs[*level]} - double{point[1]};
                FarScore far{double{cx} - double{xc}, double{cz} - double{zc}, 0};
                far.rest = far.a * far.a + far.b * far.b + dy * dy;
                better = !best || scores_less(far, best_far, point[0], point[2], xc, zc);
                if (better) best_far = far;
            }
            if (better) best = Found{GridNode{cell, *level}, inside && cell == own};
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
