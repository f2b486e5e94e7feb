#pragma once
// The navigation grid: square cells of 0.5 m over the footprint of a list of boxes, each cell
// holding the heights (m) at which a character 2 m tall can stand there (ground, upper floors,
// bridges, roofs), at most 16, ascending. Built from boxes, refreshed in place around a change,
// and asked for standable places near a point. Pure: reads boxes and points, returns values.
// A caller that refreshes often keeps a `GridRoom` and its grids: a refresh then writes into
// the grid's own arrays and the room's lists, and allocates nothing once they have grown. A
// build or refresh into a grid invalidates every span and index that grid handed out before.
//
// Units: metres; y is up. Boxes and points are 32-bit floats. A non-finite box is left out of
// the extent and never gives a floor, but still blocks where its numbers place it; a query
// point with a non-finite coordinate finds nothing.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "lib/base/assert.h"

namespace morva::nav {

/// A point (m): x, y (up), z.
using Point = std::array<float, 3>;

/// An axis-aligned box (m): min x, min y, min z, max x, max y, max z.
using Box = std::array<float, 6>;

/// Side of one cell (m).
inline constexpr float cell_size = 0.5f;
/// Most heights one cell keeps; a level is an index below this.
inline constexpr std::size_t max_levels = 16;
/// Most columns and rows of a grid.
inline constexpr std::uint64_t max_cells_across = 800;

/// The eight walking directions as (column step, row step), in the order a walker tries them:
/// the straight ones +x, -x, +z, -z, then the diagonals (+x, +z), (+x, -z), (-x, +z), (-x, -z).
inline constexpr std::array<std::array<int, 2>, 8> step_directions = {
    {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};

/// The steps of one place: for each direction d of `step_directions`, the index of the place a
/// walker standing there steps onto that way, less this place's own index, or 0 when it cannot
/// step that way. A straight step needs the neighbour cell inside the grid with a `level_near`
/// the walker's height; a diagonal also needs both straight cells beside it to have one (no
/// corner cut). The difference fits 16 bits: the neighbour cell lies at most width + 1 cells
/// away (at most 801), and a cell holds at most 16 places.
using PlaceSteps = std::array<std::int16_t, 8>;

/// One standable place: a cell index (row × width + column) and a level in that cell.
struct GridNode {
    std::uint32_t cell = 0;
    std::uint8_t level = 0;
    bool operator==(const GridNode&) const = default;
};

/// Where a grid lies: the world x and z of cell 0's low corner and its columns and rows.
struct GridExtent {
    float origin_x = 0;
    float origin_z = 0;
    std::uint64_t width = 0;
    std::uint64_t depth = 0;
    bool operator==(const GridExtent&) const = default;
};

struct GridRoom;

/// The grid. Cells are stored flat: cell i's heights are heights[first[i] .. first[i + 1]).
/// The empty grid has no cells, origin (0, 0) and size 0 × 0.
class NavGrid {
  public:
    NavGrid() = default;

    const GridExtent& extent() const { return extent_; }
    std::uint64_t width() const { return extent_.width; }
    std::uint64_t depth() const { return extent_.depth; }
    std::size_t cell_count() const { return first_.empty() ? 0 : first_.size() - 1; }
    bool empty() const { return cell_count() == 0; }

    /// The heights of a cell, ascending; empty for an index outside the grid.
    std::span<const float> heights(std::size_t cell) const {
        if (cell >= cell_count()) return {};
        return {heights_.data() + first_[cell], first_[cell + 1] - first_[cell]};
    }
    /// Standable places of the whole grid; place index = `place(node)`.
    std::size_t place_count() const { return heights_.size(); }
    /// A node's dense place index (`first[cell] + level`); the node must exist.
    std::uint32_t place(GridNode node) const {
        TOVLEN_ASSERT(
            node.cell < cell_count() && node.level < first_[node.cell + 1] - first_[node.cell],
            "a node names one of its cell's levels");
        return first_[node.cell] + node.level;
    }
    /// The flat arrays for tight loops: cell i's heights are `all_heights()[cell_starts()[i] ..
    /// cell_starts()[i + 1])`; `cell_starts()` holds one entry more than there are cells.
    std::span<const std::uint32_t> cell_starts() const { return first_; }
    std::span<const float> all_heights() const { return heights_; }
    /// The steps of every place, by place index; kept with the heights by every build and
    /// refresh, so the path search reads a place's neighbours instead of working them out.
    std::span<const PlaceSteps> all_steps() const { return steps_; }

    /// The centre of a cell at one of its levels (m).
    Point node_point(GridNode node) const;
    /// The x and z of a cell's centre (m), computed in 32-bit floats.
    std::array<float, 2> cell_centre(std::size_t cell) const;

    /// Column and row of a point, floored and saturated (NaN gives 0); may lie outside.
    std::array<std::int64_t, 2> column_row(float x, float z) const;
    /// The cell index of a point inside the grid, or none.
    std::optional<std::uint32_t> cell_at(float x, float z) const;

  private:
    friend void rebuild_nav_grid(NavGrid& grid, std::span<const Box> boxes, GridRoom& room);
    friend void fill_nav_cells(NavGrid& grid, std::span<const Box> boxes,
                               std::uint64_t first_column, std::uint64_t end_column,
                               std::uint64_t first_row, std::uint64_t end_row, GridRoom& room);

    GridExtent extent_;
    std::vector<std::uint32_t> first_;
    std::vector<float> heights_;
    std::vector<PlaceSteps> steps_;
};

/// The grid that the finite boxes would get, or none when no box is finite. The origin lies on
/// the half-metre lattice one to two cells below the least min x and min z; width and depth are
/// at most 800 (ground beyond 400 m from the origin gets no cells).
std::optional<GridExtent> nav_grid_extent(std::span<const Box> boxes);

/// The working lists of a build or refresh (the boxes near each cell, a cell's floors, the
/// recomputed rows), kept by a caller between refreshes for their room; what they hold between
/// calls means nothing.
struct GridRoom {
    /// The rectangle's buckets in compressed rows: the box indices near cell k are
    /// `bucket[bucket_first[k] .. bucket_first[k + 1])`; `fill` is the cursor of each while
    /// they are written.
    std::vector<std::uint32_t> bucket_first;
    std::vector<std::uint32_t> bucket;
    std::vector<std::uint32_t> fill;
    /// Each box's clipped columns and rows: begin and end column, begin and end row.
    std::vector<std::array<std::int64_t, 4>> ranges;
    /// One cell's candidate floors, sorted and merged in place.
    std::vector<float> candidates;
    /// The new heights of the recomputed rows and where each of their cells starts in them.
    std::vector<float> band_heights;
    std::vector<std::uint32_t> band_first;
};

/// A new grid over the boxes; the empty grid when no box is finite.
NavGrid build_nav_grid(std::span<const Box> boxes);

/// Makes `grid` what `build_nav_grid` would give for the boxes, in its own arrays (their room
/// kept) with the working lists of `room`.
void rebuild_nav_grid(NavGrid& grid, std::span<const Box> boxes, GridRoom& room);

/// Recomputes the heights of the cells of a rectangle (end column and end row exclusive, both
/// clipped to the grid) from the boxes.
void fill_nav_cells(NavGrid& grid, std::span<const Box> boxes, std::uint64_t first_column,
                    std::uint64_t end_column, std::uint64_t first_row, std::uint64_t end_row);
/// The same, in the grid's own arrays with the working lists of `room`.
void fill_nav_cells(NavGrid& grid, std::span<const Box> boxes, std::uint64_t first_column,
                    std::uint64_t end_column, std::uint64_t first_row, std::uint64_t end_row,
                    GridRoom& room);

/// Refreshes the grid after the boxes changed inside `changed` (the smallest box holding every
/// removed, added or moved box, old and new places alike); `boxes` is the whole new list. Only
/// the cells within 0.9 m of the change are recomputed unless the extent changed, when the grid
/// is rebuilt.
void update_nav_grid(NavGrid& grid, std::span<const Box> boxes, const Box& changed);
/// The same, in the grid's own arrays with the working lists of `room`: allocates nothing once
/// the arrays and lists have grown to the grid.
void update_nav_grid(NavGrid& grid, std::span<const Box> boxes, const Box& changed, GridRoom& room);

/// The standable points (cell centre at each height) inside a box, cells in index order and
/// heights ascending.
std::vector<Point> walkable_points_in_box(const NavGrid& grid, const Box& box);

/// The standable place nearest to a point within a square of ceil(2 × radius) cells around the
/// point's cell (or the nearest edge cell when the point lies outside): each cell offers its
/// highest floor from 4 m below to 0.5 m above the point, scored by squared distance; ties go to
/// the earlier cell in row-then-column order.
std::optional<GridNode> nearest_open_cell(const NavGrid& grid, const Point& point, float radius);

/// The point of `nearest_open_cell` at its floor height: the query's own x and z when it lies in
/// the winning cell, else the cell centre.
std::optional<Point> nearest_grid_point(const NavGrid& grid, const Point& point, float radius);

/// The level of a cell within 0.5 m of a height, the nearest winning and ties going to the lower
/// level; none for an index outside the grid or no such level. One walking step reaches the
/// neighbour cell's `level_near` from the current height.
std::optional<std::uint8_t> level_near(const NavGrid& grid, std::size_t cell, float height);

}  // namespace morva::nav
