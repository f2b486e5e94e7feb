// Grids from any boxes and paths between any points: the bytes are read as 32-bit floats
// (boxes first, then query points and links); every answer must hold the grid's invariants.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "morva/morva-nav/grid.h"
#include "morva/morva-nav/paths.h"
#include "morva/morva-nav/search.h"
#include "morva/morva-nav/smooth.h"

using namespace morva::nav;

namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    float next() {
        float v = 0;
        if (size >= 4) {
            std::memcpy(&v, data, 4);
            data += 4;
            size -= 4;
        }
        return v;
    }
    Point point() { return {next(), next(), next()}; }
};

void check(const NavGrid& grid) {
    if (grid.width() > max_cells_across || grid.depth() > max_cells_across) std::abort();
    for (std::size_t cell = 0; cell < grid.cell_count(); ++cell) {
        const auto hs = grid.heights(cell);
        if (hs.size() > max_levels) std::abort();
        for (std::size_t i = 1; i < hs.size(); ++i)
            if (!(hs[i] - hs[i - 1] >= 0.01f)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    Reader in{data + 1, size - 1};
    const std::size_t box_count = data[0] % 24;
    std::vector<Box> boxes;
    for (std::size_t i = 0; i < box_count; ++i) {
        Box b;
        for (float& v : b) v = in.next();
        boxes.push_back(b);
    }
    NavGrid grid = build_nav_grid(boxes);
    check(grid);
    if (!boxes.empty()) {
        Box changed = boxes.back();
        boxes.back()[1] = in.next();
        update_nav_grid(grid, boxes, changed);
        check(grid);
    }
    const Point a = in.point();
    const Point b = in.point();
    const float radius = in.next();
    if (const auto node = nearest_open_cell(grid, a, radius)) {
        if (node->cell >= grid.cell_count() || node->level >= grid.heights(node->cell).size())
            std::abort();
    }
    (void)nearest_grid_point(grid, a, radius);
    (void)walk_is_clear(grid, a, b);
    (void)walkable_points_in_box(grid, {a[0], a[1], a[2], b[0], b[1], b[2]});
    (void)grid_path(grid, a, b);
    std::vector<FloorLink> links;
    for (int i = 0; i < 3; ++i) links.push_back(FloorLink{in.point(), in.point(), in.next()});
    if (const auto legs = linked_path(grid, a, b, links)) {
        if (legs->empty() || !std::holds_alternative<WalkLeg>(legs->back())) std::abort();
    }
    return 0;
}
