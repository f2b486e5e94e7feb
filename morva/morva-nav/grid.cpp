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

// Cells a build works out at once, in whole rows: bounds the room its buckets take.
constexpr std::uint64_t build_strip_cells = 16384;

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

// Appends the heights a cell keeps to `out`, from the boxes of its bucket (indices into
// `boxes`); `candidates` is working room.
void cell_heights(std::span<const Box> boxes, std::span<const std::uint32_t> near, float cx,
                  float cz, std::vector<float>& candidates, std::vector<float>& out) {
    candidates.clear();
    for (const std::uint32_t i : near) {
        const Box& b = boxes[i];
        const bool holds = b[0] <= cx && cx <= b[3] && b[2] <= cz && cz <= b[5];
        if (holds && std::isfinite(b[4])) candidates.push_back(b[4]);
    }
    std::sort(candidates.begin(), candidates.end(), [](float a, float b) {
        return detail::total_order_key(a) < detail::total_order_key(b);
    });
    // Merged in place: the kept values are a prefix, so each is read before it is overwritten.
    std::size_t merged = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const float h = candidates[i];
        if (merged > 0 && h - candidates[merged - 1] < merge_gap) continue;
        candidates[merged++] = h;
    }
    std::size_t kept = 0;
    for (std::size_t m = 0; m < merged && kept < max_levels; ++m) {
        const float h = candidates[m];
        bool blocked = false;
        for (const std::uint32_t i : near) {
            const Box& b = boxes[i];
            if (!(b[1] < h + head_room)) continue;
            const bool holds = b[0] <= cx && cx <= b[3] && b[2] <= cz && cz <= b[5];
            if (holds) {
                blocked = b[4] > h + merge_gap;
            } else {
                const bool near_wall = b[0] - wall_reach <= cx && cx <= b[3] + wall_reach &&
                                       b[2] - wall_reach <= cz && cz <= b[5] + wall_reach;
                blocked = near_wall && b[4] > h + step_height;
            }
            if (blocked) break;
        }
        if (!blocked) {
            out.push_back(h);
            ++kept;
        }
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
        const std::uint64_t cell =
            static_cast<std::uint64_t>(r) * e.width + static_cast<std::uint64_t>(c);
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

// Writes the steps of every place of rows [first_row, end_row), read from the grid's flat
// arrays, which already hold every cell's heights.
void write_steps(const std::vector<std::uint32_t>& first, const std::vector<float>& heights,
                 const GridExtent& e, std::uint64_t first_row, std::uint64_t end_row,
                 std::vector<PlaceSteps>& steps) {
    for (std::uint64_t r = first_row; r < end_row; ++r) {
        for (std::uint64_t c = 0; c < e.width; ++c) {
            const std::uint64_t cell = r * e.width + c;
            for (std::uint32_t p = first[cell]; p < first[cell + 1]; ++p)
                steps[p] = steps_from(first, heights, e, static_cast<std::int64_t>(c),
                                      static_cast<std::int64_t>(r), p, heights[p]);
        }
    }
}

// A rectangle of cells, end column and end row exclusive, inside the grid.
struct CellRect {
    std::uint64_t first_column = 0;
    std::uint64_t end_column = 0;
    std::uint64_t first_row = 0;
    std::uint64_t end_row = 0;
};

// The heights of every cell of the whole rows [band_r0, band_r1), which hold the rectangle,
// into `room.band_heights`, cell after cell, with `room.band_first` (one entry more than the
// band has cells, from 0) where each cell starts: the rectangle's cells recomputed from the
// boxes near them, every other cell's read from the grid.
void band_heights(const NavGrid& grid, std::span<const Box> boxes, const CellRect& rect,
                  std::uint64_t band_r0, std::uint64_t band_r1, GridRoom& room) {
    TOVLEN_ASSERT(band_r0 <= rect.first_row && rect.end_row <= band_r1,
                  "the band holds the rectangle's rows");
    const GridExtent& e = grid.extent();
    const std::uint64_t rect_w = rect.end_column - rect.first_column;
    const std::uint64_t rect_d = rect.end_row - rect.first_row;

    // Buckets in compressed rows: counts first, then the box indices in list order.
    room.bucket_first.assign(rect_w * rect_d + 1, 0);
    room.ranges.resize(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        const Range cols =
            clipped_range(b[0], b[3], e.origin_x, static_cast<std::int64_t>(rect.first_column),
                          static_cast<std::int64_t>(rect.end_column));
        const Range rows =
            clipped_range(b[2], b[5], e.origin_z, static_cast<std::int64_t>(rect.first_row),
                          static_cast<std::int64_t>(rect.end_row));
        room.ranges[i] = {cols.begin, cols.end, rows.begin, rows.end};
        for (std::int64_t r = rows.begin; r < rows.end; ++r)
            for (std::int64_t c = cols.begin; c < cols.end; ++c)
                ++room.bucket_first[(r - rect.first_row) * rect_w + (c - rect.first_column) + 1];
    }
    for (std::size_t k = 1; k < room.bucket_first.size(); ++k)
        room.bucket_first[k] += room.bucket_first[k - 1];
    room.bucket.resize(room.bucket_first.back());
    room.fill.assign(room.bucket_first.begin(), room.bucket_first.end() - 1);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const auto [c_begin, c_end, r_begin, r_end] = room.ranges[i];
        for (std::int64_t r = r_begin; r < r_end; ++r)
            for (std::int64_t c = c_begin; c < c_end; ++c)
                room.bucket[room.fill[(r - rect.first_row) * rect_w + (c - rect.first_column)]++] =
                    static_cast<std::uint32_t>(i);
    }

    room.band_heights.clear();
    room.band_first.assign(1, 0);
    const std::span<const std::uint32_t> bucket = room.bucket;
    for (std::uint64_t r = band_r0; r < band_r1; ++r) {
        const bool rect_row = r >= rect.first_row && r < rect.end_row;
        for (std::uint64_t c = 0; c < e.width; ++c) {
            const std::uint64_t cell = r * e.width + c;
            if (rect_row && c >= rect.first_column && c < rect.end_column) {
                const std::uint64_t k = (r - rect.first_row) * rect_w + (c - rect.first_column);
                const std::uint32_t from = room.bucket_first[k];
                const auto [cx, cz] = grid.cell_centre(cell);
                cell_heights(boxes, bucket.subspan(from, room.bucket_first[k + 1] - from), cx, cz,
                             room.candidates, room.band_heights);
            } else {
                const std::span<const float> hs = grid.heights(cell);
                room.band_heights.insert(room.band_heights.end(), hs.begin(), hs.end());
            }
            room.band_first.push_back(static_cast<std::uint32_t>(room.band_heights.size()));
        }
    }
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
    // Capped before the one is added, so that a span past a float's range (which saturates)
    // cannot wrap to no cells.
    e.width = std::min<std::uint64_t>(detail::ceil_u64(2.0f * (max_x - e.origin_x)),
                                      max_cells_across - 1) +
              1;
    e.depth = std::min<std::uint64_t>(detail::ceil_u64(2.0f * (max_z - e.origin_z)),
                                      max_cells_across - 1) +
              1;
    return e;
}

NavGrid build_nav_grid(std::span<const Box> boxes) {
    NavGrid grid;
    GridRoom room;
    rebuild_nav_grid(grid, boxes, room);
    return grid;
}

void rebuild_nav_grid(NavGrid& grid, std::span<const Box> boxes, GridRoom& room) {
    grid.heights_.clear();
    grid.steps_.clear();
    const std::optional<GridExtent> extent = nav_grid_extent(boxes);
    if (!extent) {
        grid.extent_ = {};
        grid.first_.clear();
        return;
    }
    grid.extent_ = *extent;
    const GridExtent& e = grid.extent_;
    const std::size_t cells = e.width * e.depth;
    grid.first_.assign(cells + 1, 0);
    // Strips of whole rows in row order, each appended to the heights; then the steps, once
    // every cell has its heights, since a step reads the rows beside its own.
    const std::uint64_t strip_rows = std::max<std::uint64_t>(1, build_strip_cells / e.width);
    for (std::uint64_t r0 = 0; r0 < e.depth; r0 += strip_rows) {
        const std::uint64_t r1 = std::min(r0 + strip_rows, e.depth);
        band_heights(grid, boxes, {0, e.width, r0, r1}, r0, r1, room);
        const auto base = static_cast<std::uint32_t>(grid.heights_.size());
        for (std::size_t i = 0; i + 1 < room.band_first.size(); ++i)
            grid.first_[r0 * e.width + i] = base + room.band_first[i];
        grid.heights_.insert(grid.heights_.end(), room.band_heights.begin(),
                             room.band_heights.end());
    }
    grid.first_[cells] = static_cast<std::uint32_t>(grid.heights_.size());
    grid.steps_.resize(grid.heights_.size());
    write_steps(grid.first_, grid.heights_, e, 0, e.depth, grid.steps_);
}

void fill_nav_cells(NavGrid& grid, std::span<const Box> boxes, std::uint64_t first_column,
                    std::uint64_t end_column, std::uint64_t first_row, std::uint64_t end_row) {
    GridRoom room;
    fill_nav_cells(grid, boxes, first_column, end_column, first_row, end_row, room);
}

void fill_nav_cells(NavGrid& grid, std::span<const Box> boxes, std::uint64_t first_column,
                    std::uint64_t end_column, std::uint64_t first_row, std::uint64_t end_row,
                    GridRoom& room) {
    const GridExtent& e = grid.extent_;
    end_column = std::min(end_column, e.width);
    end_row = std::min(end_row, e.depth);
    if (first_column >= end_column || first_row >= end_row) return;

    // Steps change in the rectangle and in the ring of cells around it, whose neighbours
    // changed; and, because a step holds the distance between two place indices, in every cell
    // whose step to the row above or below spans the rectangle's cells: the whole rows from the
    // one above the rectangle to the one below it. That band is worked out anew; every cell
    // before it keeps its places, every cell after it its heights and steps, moved along by
    // the places the band gained or lost.
    const std::uint64_t band_r0 = first_row > 0 ? first_row - 1 : 0;
    const std::uint64_t band_r1 = std::min(end_row + 1, e.depth);
    band_heights(grid, boxes, {first_column, end_column, first_row, end_row}, band_r0, band_r1,
                 room);

    const std::size_t cell0 = band_r0 * e.width;
    const std::size_t cell1 = band_r1 * e.width;
    const std::size_t cells = e.width * e.depth;
    const std::size_t place0 = grid.first_[cell0];
    const std::size_t old_end = grid.first_[cell1];
    const std::size_t new_end = place0 + room.band_heights.size();
    const std::size_t old_size = grid.heights_.size();
    const std::size_t new_size = old_size - old_end + new_end;
    if (new_end > old_end) {
        grid.heights_.resize(new_size);
        grid.steps_.resize(new_size);
        std::move_backward(grid.heights_.begin() + old_end, grid.heights_.begin() + old_size,
                           grid.heights_.end());
        std::move_backward(grid.steps_.begin() + old_end, grid.steps_.begin() + old_size,
                           grid.steps_.end());
    } else if (new_end < old_end) {
        std::move(grid.heights_.begin() + old_end, grid.heights_.end(),
                  grid.heights_.begin() + new_end);
        std::move(grid.steps_.begin() + old_end, grid.steps_.end(), grid.steps_.begin() + new_end);
        grid.heights_.resize(new_size);
        grid.steps_.resize(new_size);
    }
    std::copy(room.band_heights.begin(), room.band_heights.end(), grid.heights_.begin() + place0);
    for (std::size_t i = 0; i < room.band_first.size(); ++i)
        grid.first_[cell0 + i] = static_cast<std::uint32_t>(place0 + room.band_first[i]);
    if (new_end != old_end) {
        // Unsigned wrap-around adds a negative shift exactly.
        const auto shift = static_cast<std::uint32_t>(new_end - old_end);
        for (std::size_t cell = cell1 + 1; cell <= cells; ++cell) grid.first_[cell] += shift;
    }
    write_steps(grid.first_, grid.heights_, e, band_r0, band_r1, grid.steps_);
}

void update_nav_grid(NavGrid& grid, std::span<const Box> boxes, const Box& changed) {
    GridRoom room;
    update_nav_grid(grid, boxes, changed, room);
}

void update_nav_grid(NavGrid& grid, std::span<const Box> boxes, const Box& changed,
                     GridRoom& room) {
    const std::optional<GridExtent> extent = nav_grid_extent(boxes);
    if (!extent || !(*extent == grid.extent())) {
        rebuild_nav_grid(grid, boxes, room);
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
    if (c0 < c1 && r0 < r1) fill_nav_cells(grid, boxes, c0, c1, r0, r1, room);
}

}  // namespace morva::nav
