#include "morva/morva-nav/smooth.h"

#include <cmath>

#include "lib/base/assert.h"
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
    // on its way; this bound keeps the loop finite for any pair of finite points. The cell of a
    // sample is its column and row floored, read here without the general query's saturation:
    // a sample's offsets are finite, and a negative one lies outside.
    const GridExtent& e = grid.extent();
    const std::span<const std::uint32_t> starts = grid.cell_starts();
    const std::span<const float> heights = grid.all_heights();
    const auto width = static_cast<float>(e.width);
    const auto depth = static_cast<float>(e.depth);
    float current = *height;
    // The step rule in one cell from the current height; false when it has no level near it.
    auto step_into = [&](std::uint64_t cell) {
        const std::uint32_t lo = starts[cell];
        const std::uint32_t count = starts[cell + 1] - lo;
        if (count == 1) {
            // One floor: the step rule is its distance alone.
            if (!(std::fabs(heights[lo] - current) <= 0.5f)) return false;
            current = heights[lo];
            return true;
        }
        const int level = detail::level_near_in(heights.subspan(lo, count), current);
        if (level < 0) return false;
        current = heights[lo + static_cast<std::uint32_t>(level)];
        return true;
    };
    if (dx == 0.0f || dz == 0.0f) {
        // Along a row or a column the samples keep a's other coordinate exactly and move less
        // than a cell apart, so they enter every cell from a's to the last sample's, in order,
        // and nothing else: the walk is those cells (a's own, again, changes nothing).
        const auto last_x = static_cast<float>(a[0] + static_cast<double>(dx));
        const auto last_z = static_cast<float>(a[2] + static_cast<double>(dz));
        const float column = 2.0f * (last_x - e.origin_x);
        const float row = 2.0f * (last_z - e.origin_z);
        if (!(column >= 0.0f && column < width && row >= 0.0f && row < depth)) return false;
        const std::uint64_t end =
            static_cast<std::uint64_t>(row) * e.width + static_cast<std::uint64_t>(column);
        const std::uint64_t stride = dz == 0.0f ? 1 : e.width;
        for (std::uint64_t cell = *start; cell != end;) {
            cell = end > cell ? cell + stride : cell - stride;
            if (!step_into(cell)) return false;
        }
        return std::fabs(current - b[1]) <= 0.5f;
    }
    // A sample in the cell of the sample before it (or of a, for the first) keeps the height: the
    // current height is one of that cell's own, which is its own nearest.
    std::uint64_t last_cell = *start;
    const double samples = static_cast<double>(n);
    for (std::uint64_t i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / samples;
        const auto x = static_cast<float>(a[0] + dx * t);
        const auto z = static_cast<float>(a[2] + dz * t);
        const float column = 2.0f * (x - e.origin_x);
        const float row = 2.0f * (z - e.origin_z);
        if (!(column >= 0.0f && column < width && row >= 0.0f && row < depth)) return false;
        const std::uint64_t cell =
            static_cast<std::uint64_t>(row) * e.width + static_cast<std::uint64_t>(column);
        if (cell == last_cell) continue;
        last_cell = cell;
        if (!step_into(cell)) return false;
    }
    height = current;
    return std::fabs(*height - b[1]) <= 0.5f;
}

std::vector<Point> smooth_path(const NavGrid& grid, const std::vector<Point>& points) {
    std::vector<Point> out;
    smooth_path_into(grid, points, out);
    return out;
}

void smooth_path_into(const NavGrid& grid, std::span<const Point> points, std::vector<Point>& out) {
    TOVLEN_ASSERT(points.empty() || points.data() != out.data(),
                  "smoothing reads its points apart from its output");
    out.clear();
    const std::size_t n = points.size();
    if (n < 2) {
        out.assign(points.begin(), points.end());
        return;
    }
    std::size_t i = 0;
    while (i + 1 < n) {
        std::size_t k = i + 2;
        while (k < n && walk_is_clear(grid, points[i], points[k])) ++k;
        out.push_back(points[k - 1]);
        i = k - 1;
    }
}

}  // namespace morva::nav
