#include "morva/morva-nav/grid.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-nav/nav_numbers.h"

namespace morva::nav {

using detail::floor_i64;

namespace {

// A character's head room above a floor, the reach of a wall beside the centre, the highest
// step that does not block, and the gap under which two floors merge (m).
constexpr float head_room = 2.0f;
constexpr float wall_reach = 0.4f;
constexpr float step_height = 0.5f;
constexpr float merge_gap = 0.01f;

bool finite_box(const Box& b) {
    return std::all_of(b.begin(), b.end(), [](float v) { return std::isfinite(v); });
}

// A half-open range of columns (or rows) clipped to [lo, hi); empty when an end falls below 0.
struct Range {
    std::int64_t begin = 0;
    std::int64_t end = 0;
};

Range clipped_range(float low, float high, float origin, std::int64_t lo, std::int64_t hi) {
    const std::int64_t b = floor_i64(2.0f * (low - wall_reach - origin));
    const std::int64_t e = detail::add_clamped(floor_i64(2.0f * (high + wall_reach - origin)), 1);
    if (b < 0 && e < 0) return {};
    if (e < 0) return {};
    return Range{std::max(b, lo), std::min(e, hi)};
}

// The heights a cell keeps, from the boxes of its bucket.
void cell_heights(const std::vector<Box>& boxes_near, float cx, float cz, std::vector<float>& out) {
    out.clear();
    std::vector<float> candidates;
    for (const Box& b : boxes_near) {
        const bool holds = b[0] <= cx && cx <= b[3] && b[2] <= cz && cz <= b[5];
        if (holds && std::isfinite(b[4])) candidates.push_back(b[4]);
    }
    std::sort(candidates.begin(), candidates.end(), [](float a, float b) {
        return detail::total_order_key(a) < detail::total_order_key(b);
    });
    std::vector<float> merged;
    for (const float h : candidates) {
        if (!merged.empty() && h - merged.back() < merge_gap) continue;
        merged.push_back(h);
    }
    for (const float h : merged) {
        if (out.size() == max_levels) break;
        bool blocked = false;
        for (const Box& b : boxes_near) {
            if (!(b[1] < h + head_room)) continue;
            const bool holds = b[0] <= cx && cx <= b[3] && b[2] <= cz && cz <= b[5];
            if (holds) {
                blocked = b[4] > h + merge_gap;
            } else {
                const bool near = b[0] - wall_reach <= cx && cx <= b[3] + wall_reach &&
                                  b[2] - wall_reach <= cz && cz <= b[5] + wall_reach;
                blocked = near && b[4] > h + step_height;
            }
            if (blocked) break;
        }
        if (!blocked) out.push_back(h);
    }
}

// The steps of the place of that index, at `height` in cell (column, row), by the rules of
// `PlaceSteps`, read from the grid's flat arrays.
PlaceSteps steps_from(const std::vector<std::uint32_t>& first, const std::vector<float>& heights,
                      const GridExtent& e, std::int64_t column, std::int64_t row,
                      std::uint32_t place, float height) {
    // The place index reached in cell (c, r), or -1.
    auto reached = [&](std::int64_t c, std::int64_t r) -> std::int64_t {
        if (c < 0 || r < 0 || static_cast<std::uint64_t>(c) >= e.width ||
            static_cast<std::uint64_t>(r) >= e.depth)
            return -1;
        const std::uint64_t cell = static_cast<std::uint64_t>(r) * e.width +
                                   static_cast<std::uint64_t>(c);
        const int level = detail::level_near_in(
            {heights.data() + first[cell], first[cell + 1] - first[cell]}, height);
        return level < 0 ? -1 : std::int64_t{first[cell]} + level;
    };
    PlaceSteps steps{};
    std::int64_t found[8];
    for (std::size_t d = 0; d < 8; ++d) {
        const auto [dx, dz] = step_directions[d];
        // Straight directions come first, so a diagonal's two straight cells are known by then:
        // (dx, 0) is direction 0 or 1 and (0, dz) direction 2 or 3.
        if (d >= 4 && (found[dx > 0 ? 0 : 1] < 0 || found[dz > 0 ? 2 : 3] < 0)) {
            found[d] = -1;
            continue;
        }
        found[d] = reached(column + dx, row + dz);
        if (found[d] >= 0) steps[d] = static_cast<std::int16_t>(found[d] - std::int64_t{place});
    }
    return steps;
}

}  // namespace

std::array<float, 2> NavGrid::cell_centre(std::size_t cell) const {
    const std::uint64_t w = std::max<std::uint64_t>(extent_.width, 1);
    const auto column = static_cast<float>(cell % w);
    const auto row = static_cast<float>(cell / w);
    return {extent_.origin_x + (column + 0.5f) * cell_size,
            extent_.origin_z + (row + 0.5f) * cell_size};
}

Point NavGrid::node_point(GridNode node) const {
    const auto [x, z] = cell_centre(node.cell);
    const std::span<const float> hs = heights(node.cell);
    return {x, node.level < hs.size() ? hs[node.level] : 0.0f, z};
}

std::array<std::int64_t, 2> NavGrid::column_row(float x, float z) const {
    return {floor_i64(2.0f * (x - extent_.origin_x)), floor_i64(2.0f * (z - extent_.origin_z))};
}

std::optional<std::uint32_t> NavGrid::cell_at(float x, float z) const {
    const auto [c, r] = column_row(x, z);
    if (c < 0 || r < 0 || static_cast<std::uint64_t>(c) >= extent_.width ||
        static_cast<std::uint64_t>(r) >= extent_.depth)
        return std::nullopt;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(r) * extent_.width +
                                      static_cast<std::uint64_t>(c));
}

std::optional<GridExtent> nav_grid_extent(std::span<const Box> boxes) {
    bool any = false;
    float min_x = 0, min_z = 0, max_x = 0, max_z = 0;
    for (const Box& b : boxes) {
        if (!finite_box(b)) continue;
        if (!any) {
            min_x = b[0], min_z = b[2], max_x = b[3], max_z = b[5];
            any = true;
            continue;
        }
        min_x = std::min(min_x, b[0]);
        min_z = std::min(min_z, b[2]);
        max_x = std::max(max_x, b[3]);
        max_z = std::max(max_z, b[5]);
    }
    if (!any) return std::nullopt;
    GridExtent e;
    e.origin_x = std::floor(2.0f * min_x) * 0.5f - 0.5f;
    e.origin_z = std::floor(2.0f * min_z) * 0.5f - 0.5f;
    e.width = std::min<std::uint64_t>(detail::ceil_u64(2.0f * (max_x - e.origin_x)) + 1,
                                      max_cells_across);
    e.depth = std::min<std::uint64_t>(detail::ceil_u64(2.0f * (max_z - e.origin_z)) + 1,
                                      max_cells_across);
    return e;
}

NavGrid build_nav_grid(std::span<const Box> boxes) {
    NavGrid grid;
    const std::optional<GridExtent> extent = nav_grid_extent(boxes);
    if (!extent) return grid;
    grid.extent_ = *extent;
    grid.first_.assign(extent->width * extent->depth + 1, 0);
    fill_nav_cells(grid, boxes, 0, extent->width, 0, extent->depth);
    return grid;
}

void fill_nav_cells(NavGrid& grid, std::span<const Box> boxes, std::uint64_t first_column,
                    std::uint64_t end_column, std::uint64_t first_row, std::uint64_t end_row) {
    const GridExtent& e = grid.extent_;
    end_column = std::min(end_column, e.width);
    end_row = std::min(end_row, e.depth);
    if (first_column >= end_column || first_row >= end_row) return;
    const std::uint64_t rect_w = end_column - first_column;
    const std::uint64_t rect_d = end_row - first_row;

    // Buckets in compressed rows: counts first, then the box indices in list order.
    std::vector<std::uint32_t> bucket_first(rect_w * rect_d + 1, 0);
    std::vector<std::array<Range, 2>> ranges(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        const Range cols =
            clipped_range(b[0], b[3], e.origin_x, static_cast<std::int64_t>(first_column),
                          static_cast<std::int64_t>(end_column));
        const Range rows =
            clipped_range(b[2], b[5], e.origin_z, static_cast<std::int64_t>(first_row),
                          static_cast<std::int64_t>(end_row));
        ranges[i] = {cols, rows};
        for (std::int64_t r = rows.begin; r < rows.end; ++r)
            for (std::int64_t c = cols.begin; c < cols.end; ++c)
                ++bucket_first[(r - first_row) * rect_w + (c - first_column) + 1];
    }
    for (std::size_t i = 1; i < bucket_first.size(); ++i) bucket_first[i] += bucket_first[i - 1];
    std::vector<std::uint32_t> bucket(bucket_first.back());
    std::vector<std::uint32_t> fill(bucket_first.begin(), bucket_first.end() - 1);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const auto& [cols, rows] = ranges[i];
        for (std::int64_t r = rows.begin; r < rows.end; ++r)
            for (std::int64_t c = cols.begin; c < cols.end; ++c)
                bucket[fill[(r - first_row) * rect_w + (c - first_column)]++] =
                    static_cast<std::uint32_t>(i);
    }

    // New heights of the rectangle, then the flat lists spliced back together in cell order.
    std::vector<float> rect_heights;
    std::vector<std::uint32_t> rect_first(rect_w * rect_d + 1, 0);
    std::vector<Box> near;
    std::vector<float> hs;
    for (std::uint64_t r = 0; r < rect_d; ++r) {
        for (std::uint64_t c = 0; c < rect_w; ++c) {
            const std::size_t k = r * rect_w + c;
            near.clear();
            for (std::uint32_t j = bucket_first[k]; j < bucket_first[k + 1]; ++j)
                near.push_back(boxes[bucket[j]]);
            const auto [cx, cz] = grid.cell_centre((first_row + r) * e.width + first_column + c);
            cell_heights(near, cx, cz, hs);
            rect_heights.insert(rect_heights.end(), hs.begin(), hs.end());
            rect_first[k + 1] = static_cast<std::uint32_t>(rect_heights.size());
        }
    }
    std::vector<float> heights;
    heights.reserve(grid.heights_.size() + rect_heights.size());
    std::vector<std::uint32_t> first(grid.first_.size(), 0);
    const std::size_t cells = e.width * e.depth;
    for (std::size_t cell = 0; cell < cells; ++cell) {
        const std::uint64_t r = cell / e.width;
        const std::uint64_t c = cell % e.width;
        first[cell] = static_cast<std::uint32_t>(heights.size());
        if (r >= first_row && r < end_row && c >= first_column && c < end_column) {
            const std::size_t k = (r - first_row) * rect_w + (c - first_column);
            heights.insert(heights.end(), rect_heights.begin() + rect_first[k],
                           rect_heights.begin() + rect_first[k + 1]);
        } else {
            heights.insert(heights.end(), grid.heights_.begin() + grid.first_[cell],
                           grid.heights_.begin() + grid.first_[cell + 1]);
        }
    }
    first[cells] = static_cast<std::uint32_t>(heights.size());

    // Steps change in the rectangle and in the ring of cells around it, whose neighbours
    // changed; and, because a step holds the distance between two place indices, in every cell
    // whose step to the row above or below spans the rectangle's cells: the whole rows from the
    // one above the rectangle to the one below it. Every other cell keeps its own.
    const std::uint64_t ring_r0 = first_row > 0 ? first_row - 1 : 0;
    const std::uint64_t ring_r1 = std::min(end_row + 1, e.depth);
    std::vector<PlaceSteps> steps(heights.size());
    for (std::size_t cell = 0; cell < cells; ++cell) {
        const std::uint64_t r = cell / e.width;
        const std::uint64_t c = cell % e.width;
        if (r >= ring_r0 && r < ring_r1) {
            for (std::uint32_t p = first[cell]; p < first[cell + 1]; ++p)
                steps[p] = steps_from(first, heights, e, static_cast<std::int64_t>(c),
                                      static_cast<std::int64_t>(r), p, heights[p]);
        } else {
            std::copy(grid.steps_.begin() + grid.first_[cell],
                      grid.steps_.begin() + grid.first_[cell + 1], steps.begin() + first[cell]);
        }
    }
    grid.first_ = std::move(first);
    grid.heights_ = std::move(heights);
    grid.steps_ = std::move(steps);
}

void update_nav_grid(NavGrid& grid, std::span<const Box> boxes, const Box& changed) {
    const std::optional<GridExtent> extent = nav_grid_extent(boxes);
    if (!extent || !(*extent == grid.extent())) {
        grid = build_nav_grid(boxes);
        return;
    }
    const GridExtent& e = grid.extent();
    auto first = [](float low, float origin) {
        return std::max<std::int64_t>(0, floor_i64(2.0f * (low - 0.9f - origin)));
    };
    auto end = [](float high, float origin, std::uint64_t size) {
        const std::int64_t v = std::max<std::int64_t>(
            0, detail::add_clamped(floor_i64(2.0f * (high + 0.9f - origin)), 1));
        return std::min<std::uint64_t>(size, static_cast<std::uint64_t>(v));
    };
    const auto c0 = static_cast<std::uint64_t>(first(changed[0], e.origin_x));
    const std::uint64_t c1 = end(changed[3], e.origin_x, e.width);
    const auto r0 = static_cast<std::uint64_t>(first(changed[2], e.origin_z));
    const std::uint64_t r1 = end(changed[5], e.origin_z, e.depth);
    if (c0 < c1 && r0 < r1) fill_nav_cells(grid, boxes, c0, c1, r0, r1);
}

}  // namespace morva::nav
