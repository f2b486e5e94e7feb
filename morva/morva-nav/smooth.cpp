#include "morva/morva-nav/smooth.h"

#include <cmath>

#include "morva/morva-nav/nav_numbers.h"

namespace morva::nav {

namespace {

constexpr float samples_per_metre = 8.0f;

}  // namespace

bool walk_is_clear(const NavGrid& grid, const Point& a, const Point& b) {
    if (!detail::finite_point(a) || !detail::finite_point(b)) return false;
    const std::optional<std::uint32_t> start = grid.cell_at(a[0], a[2]);
    if (!start) return false;
    const std::span<const float> hs = grid.heights(*start);
    std::optional<float> height;
    for (std::size_t i = hs.size(); i-- > 0;) {
        if (a[1] - 4.0f <= hs[i] && hs[i] <= a[1] + 0.5f) {
            height = hs[i];
            break;
        }
    }
    if (!height) return false;
    const float dx = b[0] - a[0];
    const float dz = b[2] - a[2];
    const std::uint64_t n = std::max<std::uint64_t>(
        detail::ceil_u64(samples_per_metre * std::sqrt(dx * dx + dz * dz)), 1);
    // Every sample must lie inside the grid, so a line longer than the grid's diagonal fails
    // on its way; this bound keeps the loop finite for any pair of finite points.
    for (std::uint64_t i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        const auto x = static_cast<float>(a[0] + dx * t);
        const auto z = static_cast<float>(a[2] + dz * t);
        const std::optional<std::uint32_t> cell = grid.cell_at(x, z);
        if (!cell) return false;
        const std::optional<std::uint8_t> level = level_near(grid, *cell, *height);
        if (!level) return false;
        height = grid.heights(*cell)[*level];
    }
    return std::fabs(*height - b[1]) <= 0.5f;
}

std::vector<Point> smooth_path(const NavGrid& grid, const std::vector<Point>& points) {
    const std::size_t n = points.size();
    if (n < 2) return points;
    std::vector<Point> out;
    std::size_t i = 0;
    while (i + 1 < n) {
        std::size_t k = i + 2;
        while (k < n && walk_is_clear(grid, points[i], points[k])) ++k;
        out.push_back(points[k - 1]);
        i = k - 1;
    }
    return out;
}

}  // namespace morva::nav
