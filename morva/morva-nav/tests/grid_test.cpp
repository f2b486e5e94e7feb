#include "morva/morva-nav/grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "morva/morva-nav/tests/nav_fixtures.h"

namespace morva::nav {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

std::vector<float> heights_at(const NavGrid& g, float x, float z) {
    const auto cell = g.cell_at(x, z);
    if (!cell) return {};
    const auto hs = g.heights(*cell);
    return {hs.begin(), hs.end()};
}

// A floor slab under everything: 0 .. 10 m in x and z, top at 0.
const Box floor_slab = {0, -0.2f, 0, 10, 0, 10};

TEST(NavGridExtent, Rules) {
    struct Case {
        const char* name;
        std::vector<Box> boxes;
        std::optional<GridExtent> extent;
    };
    const float far_origin = std::floor(2.0f * -1e38f) * 0.5f - 0.5f;
    const std::vector<Case> cases = {
        {"no boxes", {}, std::nullopt},
        {"only non-finite", {{0, 0, 0, inf, 1, 1}, {nan, 0, 0, 1, 1, 1}}, std::nullopt},
        {"one slab", {{0, 0, 0, 1, 0.2f, 1}}, GridExtent{-0.5f, -0.5f, 4, 4}},
        {"off lattice", {{0.3f, 0, -1.2f, 0.4f, 1, -1.1f}}, GridExtent{-0.5f, -2.0f, 3, 3}},
        {"non-finite left out",
         {{0, 0, 0, 1, 0.2f, 1}, {-50, 0, 0, inf, 1, 1}},
         GridExtent{-0.5f, -0.5f, 4, 4}},
        {"capped at 800", {{0, 0, 0, 1000, 1, 1}}, GridExtent{-0.5f, -0.5f, 800, 4}},
        // Finite corners whose span is past a float's range: still capped, not wrapped to 0.
        {"span past a float's range",
         {{-1e38f, 0, -1e38f, 1e38f, 1, 1e38f}},
         GridExtent{far_origin, far_origin, 800, 800}},
    };
    for (const Case& c : cases) EXPECT_EQ(nav_grid_extent(c.boxes), c.extent) << c.name;
    // Such a grid is built over its capped cells.
    const NavGrid huge = build_nav_grid(std::vector<Box>{{-1e38f, 0, -1e38f, 1e38f, 1, 1e38f}});
    EXPECT_EQ(huge.cell_count(), 800u * 800u);
}

TEST(NavGridBuild, OneSlabHoldsExactlyItsFourCells) {
    const std::vector<Box> boxes = {{0, 0, 0, 1, 0.2f, 1}};
    const NavGrid g = build_nav_grid(boxes);
    ASSERT_EQ(g.width(), 4u);
    ASSERT_EQ(g.depth(), 4u);
    for (std::size_t cell = 0; cell < g.cell_count(); ++cell) {
        const auto [cx, cz] = g.cell_centre(cell);
        const bool inside = (cx == 0.25f || cx == 0.75f) && (cz == 0.25f || cz == 0.75f);
        EXPECT_EQ(std::vector<float>(g.heights(cell).begin(), g.heights(cell).end()),
                  inside ? std::vector<float>{0.2f} : std::vector<float>{})
            << cx << ", " << cz;
    }
}

TEST(NavGridBuild, FloorRules) {
    // Each case: the boxes and the heights expected under the cell centre (0.25, 0.25) or the
    // named point.
    struct Case {
        const char* name;
        std::vector<Box> boxes;
        float x, z;
        std::vector<float> heights;
    };
    const std::vector<Case> cases = {
        {"tops merge within 0.01",
         {{0, 0, 0, 1, 1.0f, 1}, {0, 0, 0, 1, 1.005f, 1}},
         0.25f,
         0.25f,
         {1.0f}},
        {"tops 0.01 apart stay apart",
         {{0, 0, 0, 1, 1.0f, 1}, {0, 1.0f, 0, 1, 1.02f, 1}},
         0.25f,
         0.25f,
         {1.02f}},
        {"head room", {floor_slab, {0, 1.5f, 0, 1, 1.7f, 1}}, 0.25f, 0.25f, {1.7f}},
        {"head room just clear", {floor_slab, {0, 2.0f, 0, 1, 2.2f, 1}}, 0.25f, 0.25f, {0, 2.2f}},
        // Cell centre (2.25, 2.25); a box whose edge lies 0.3 m from it in x.
        {"low block beside", {floor_slab, {2.55f, 0, 0, 3, 0.3f, 10}}, 2.25f, 2.25f, {0}},
        {"wall beside", {floor_slab, {2.55f, 0, 0, 3, 0.6f, 10}}, 2.25f, 2.25f, {}},
        {"wall beyond reach", {floor_slab, {2.7f, 0, 0, 3, 3.0f, 10}}, 2.25f, 2.25f, {0}},
        {"edge through centre holds", {{0, 0, 0, 0.25f, 0.5f, 0.25f}}, 0.25f, 0.25f, {0.5f}},
        {"non-finite top is no floor", {floor_slab, {0, 5, 0, 1, inf, 1}}, 0.25f, 0.25f, {0}},
        {"non-finite box counts where it lies",
         {floor_slab, {-inf, 0, 0, 1, 1, 1}},
         0.25f,
         0.25f,
         {1}},
    };
    for (const Case& c : cases) {
        const NavGrid g = build_nav_grid(c.boxes);
        EXPECT_EQ(heights_at(g, c.x, c.z), c.heights) << c.name;
    }
}

TEST(NavGridBuild, KeepsTheLowestSixteenFloors) {
    std::vector<Box> boxes;
    for (int i = 0; i < 20; ++i) {
        const float top = static_cast<float>(i) * 2.5f;
        boxes.push_back({0, top - 0.1f, 0, 1, top, 1});
    }
    const NavGrid g = build_nav_grid(boxes);
    const auto hs = heights_at(g, 0.25f, 0.25f);
    ASSERT_EQ(hs.size(), 16u);
    EXPECT_EQ(hs.front(), 0.0f);
    EXPECT_EQ(hs.back(), 37.5f);
}

TEST(NavGridRefresh, MatchesARebuildAndTouchesOnlyTheChange) {
    std::vector<Box> boxes = {floor_slab, {2, 0, 2, 3, 1, 3}, {7, 0, 7, 8, 2, 8}};
    NavGrid g = build_nav_grid(boxes);
    boxes[1] = {4, 0, 2, 5, 1, 3};
    const Box changed = {2, 0, 2, 5, 1, 3};
    // Leave a marker far from the change: a refresh that recomputed it would lose it.
    NavGrid marked = g;
    const std::vector<Box> marker = {{9, 0, 9, 9.6f, 3, 9.6f}};
    fill_nav_cells(marked, marker, 19, 20, 19, 20);
    ASSERT_EQ(heights_at(marked, 9.25f, 9.25f), std::vector<float>{3});
    update_nav_grid(marked, boxes, changed);
    EXPECT_EQ(heights_at(marked, 9.25f, 9.25f), std::vector<float>{3});
    EXPECT_EQ(heights_at(marked, 4.25f, 2.25f), std::vector<float>{1});
    EXPECT_EQ(heights_at(marked, 2.25f, 2.25f), std::vector<float>{0});

    update_nav_grid(g, boxes, changed);
    const NavGrid rebuilt = build_nav_grid(boxes);
    ASSERT_EQ(g.extent(), rebuilt.extent());
    for (std::size_t cell = 0; cell < g.cell_count(); ++cell) {
        ASSERT_TRUE(std::equal(g.heights(cell).begin(), g.heights(cell).end(),
                               rebuilt.heights(cell).begin(), rebuilt.heights(cell).end()))
            << cell;
    }
}

TEST(NavGridRefresh, StepsMatchARebuild) {
    // Random worlds of many levels; each change moves, adds or removes a box inside the extent,
    // at its edge or beside another floor, and the refreshed grid's steps must be a rebuild's.
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        std::vector<Box> boxes = testing::random_boxes(seed, 30);
        boxes.push_back({0, -1, 0, 15, -0.8f, 15});  // holds the extent through every change
        NavGrid g = build_nav_grid(boxes);
        std::uint64_t s = seed * 131;
        for (int change = 0; change < 6; ++change) {
            const std::size_t i = testing::split_mix(s) % (boxes.size() - 1);
            const Box old_box = boxes[i];
            const float x = 0.5f * static_cast<float>(testing::split_mix(s) % 30);
            const float z = 0.5f * static_cast<float>(testing::split_mix(s) % 30);
            const float top = 0.2f * static_cast<float>(testing::split_mix(s) % 15);
            const Box new_box = {
                x, top - 0.3f, z, std::min(x + 1.5f, 15.0f), top, std::min(z + 1.0f, 15.0f)};
            Box changed = old_box;
            switch (change % 3) {
                case 0:  // moved
                    boxes[i] = new_box;
                    for (int k = 0; k < 3; ++k) changed[k] = std::min(old_box[k], new_box[k]);
                    for (int k = 3; k < 6; ++k) changed[k] = std::max(old_box[k], new_box[k]);
                    break;
                case 1:  // added
                    boxes.insert(boxes.begin(), new_box);
                    changed = new_box;
                    break;
                default:  // removed
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
            }
            update_nav_grid(g, boxes, changed);
            const NavGrid rebuilt = build_nav_grid(boxes);
            ASSERT_EQ(g.extent(), rebuilt.extent()) << seed << " " << change;
            ASSERT_TRUE(std::ranges::equal(g.all_heights(), rebuilt.all_heights()))
                << seed << " " << change;
            ASSERT_TRUE(std::ranges::equal(g.all_steps(), rebuilt.all_steps()))
                << seed << " " << change;
        }
    }
}

// The grid a fresh build over the boxes gives, array for array.
::testing::AssertionResult same_as_a_build(const NavGrid& g, const std::vector<Box>& boxes) {
    const NavGrid built = build_nav_grid(boxes);
    if (!(g.extent() == built.extent())) return ::testing::AssertionFailure() << "extent";
    if (!std::ranges::equal(g.cell_starts(), built.cell_starts()))
        return ::testing::AssertionFailure() << "cell starts";
    if (!std::ranges::equal(g.all_heights(), built.all_heights()))
        return ::testing::AssertionFailure() << "heights";
    if (!std::ranges::equal(g.all_steps(), built.all_steps()))
        return ::testing::AssertionFailure() << "steps";
    return ::testing::AssertionSuccess();
}

TEST(NavGridRefresh, OneKeptRoomServesManyGrids) {
    // Two worlds of different sizes refreshed in turn with one room, as a caller keeps it for
    // all its grids: some changes stay inside the extent, some move a box beyond it (a rebuild
    // into the grid's own arrays), one empties the list and the next fills it again.
    GridRoom room;
    std::vector<std::vector<Box>> worlds = {testing::random_boxes(5, 30),
                                            testing::random_boxes(6, 60)};
    std::vector<NavGrid> grids;
    for (const auto& boxes : worlds) {
        grids.push_back({});
        rebuild_nav_grid(grids.back(), boxes, room);
        ASSERT_TRUE(same_as_a_build(grids.back(), boxes));
    }
    std::uint64_t s = 77;
    for (int change = 0; change < 24; ++change) {
        const std::size_t w = static_cast<std::size_t>(change) % 2;
        std::vector<Box>& boxes = worlds[w];
        NavGrid& g = grids[w];
        Box changed{};
        if (change == 10) {
            changed = {-1, -1, -1, 40, 5, 40};
            boxes.clear();
        } else if (change == 12) {
            boxes = testing::random_boxes(9, 30);
            changed = {-1, -1, -1, 40, 5, 40};
        } else {
            const std::size_t i = testing::split_mix(s) % boxes.size();
            const float reach = change % 3 == 0 ? 45.0f : 14.0f;  // past either world's extent
            const float x = 0.5f * static_cast<float>(testing::split_mix(s) % 30) +
                            (change % 3 == 0 ? reach : 0.0f);
            const float z = 0.5f * static_cast<float>(testing::split_mix(s) % 30);
            const Box new_box = {x, 0, z, x + 1.5f, 0.6f, z + 1};
            for (int k = 0; k < 3; ++k) changed[k] = std::min(boxes[i][k], new_box[k]);
            for (int k = 3; k < 6; ++k) changed[k] = std::max(boxes[i][k], new_box[k]);
            boxes[i] = new_box;
        }
        update_nav_grid(g, boxes, changed, room);
        ASSERT_TRUE(same_as_a_build(g, boxes)) << change;
    }
}

TEST(NavGridBuild, StripsOfRowsMatchOnePassOverEveryCell) {
    // Wide enough that a build works through several strips of rows; a refresh of every cell
    // works them out in one pass.
    const std::vector<Box> boxes = testing::random_boxes(3, 200);
    const NavGrid g = build_nav_grid(boxes);
    ASSERT_GT(g.width() * g.depth(), 2u * 16384u);
    NavGrid whole = g;
    fill_nav_cells(whole, boxes, 0, whole.width(), 0, whole.depth());
    EXPECT_TRUE(std::ranges::equal(g.cell_starts(), whole.cell_starts()));
    EXPECT_TRUE(std::ranges::equal(g.all_heights(), whole.all_heights()));
    EXPECT_TRUE(std::ranges::equal(g.all_steps(), whole.all_steps()));
}

TEST(NavGridRefresh, ANewExtentRebuilds) {
    std::vector<Box> boxes = {floor_slab};
    NavGrid g = build_nav_grid(boxes);
    boxes.push_back({-20, 0, 0, -19, 1, 1});
    update_nav_grid(g, boxes, boxes.back());
    EXPECT_EQ(g.extent(), *nav_grid_extent(boxes));
    EXPECT_EQ(heights_at(g, -19.75f, 0.25f), std::vector<float>{1});
    update_nav_grid(g, {}, floor_slab);
    EXPECT_TRUE(g.empty());
    EXPECT_EQ(g.extent(), GridExtent{});
}

TEST(NavGridQueries, WalkablePointsInBox) {
    const std::vector<Box> boxes = {{0, 0, 0, 1, 0.2f, 1}, {0, 3, 0, 0.5f, 3.2f, 0.5f}};
    const NavGrid g = build_nav_grid(boxes);
    EXPECT_EQ(
        walkable_points_in_box(g, {0, 0, 0, 0.5f, 5, 1}),
        (std::vector<Point>{{0.25f, 0.2f, 0.25f}, {0.25f, 3.2f, 0.25f}, {0.25f, 0.2f, 0.75f}}));
    EXPECT_EQ(walkable_points_in_box(g, {0, 1, 0, 1, 5, 1}),
              (std::vector<Point>{{0.25f, 3.2f, 0.25f}}));
    EXPECT_TRUE(walkable_points_in_box(NavGrid{}, {-inf, -inf, -inf, inf, inf, inf}).empty());
}

TEST(NavGridQueries, NearestOpenCell) {
    const NavGrid g = build_nav_grid(std::vector<Box>{floor_slab});
    auto cell = [&](float x, float z) { return *g.cell_at(x, z); };
    struct Case {
        const char* name;
        Point p;
        float radius;
        std::optional<GridNode> node;
    };
    const std::vector<Case> cases = {
        {"own cell", {3.3f, 0.9f, 3.3f}, 2, GridNode{cell(3.3f, 3.3f), 0}},
        {"1 m above a floor", {3.3f, 1, 3.3f}, 0, GridNode{cell(3.3f, 3.3f), 0}},
        {"0.6 m below a floor", {3.3f, -0.6f, 3.3f}, 2, std::nullopt},
        {"5 m above the only floor", {3.3f, 5, 3.3f}, 2, std::nullopt},
        {"non-finite", {nan, 0, 0}, 2, std::nullopt},
        {"outside, nearest edge", {-30, 0, 3.3f}, 0.5f, GridNode{cell(0.25f, 3.3f), 0}},
        {"radius 0 sees one cell", {-0.25f, 0, 3.3f}, 0, std::nullopt},
        {"huge radius", {-0.25f, 0, 3.3f}, inf, GridNode{cell(0.25f, 3.25f), 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(nearest_open_cell(g, c.p, c.radius), c.node) << c.name;
}

TEST(NavGridQueries, NearestOpenCellWindowAndTies) {
    // A lone pillar top 2 cells away in x is seen with radius 1 (window 5 × 5) but not 0.5.
    const std::vector<Box> pillar = {{0, 0, 0, 0.5f, 1, 0.5f}, {1.5f, -5, 1.5f, 3, -4.5f, 3}};
    const NavGrid g = build_nav_grid(pillar);
    EXPECT_EQ(nearest_open_cell(g, {1.25f, 1, 0.25f}, 0.5f), std::nullopt);
    EXPECT_EQ(nearest_open_cell(g, {1.25f, 1, 0.25f}, 1), (GridNode{*g.cell_at(0.25f, 0.25f), 0}));
    // Two floor cells at equal distance: the lower row wins, then the lower column.
    const std::vector<Box> two = {
        {0, 0, 0, 0.5f, 0, 0.5f}, {1, 0, 1, 1.5f, 0, 1.5f}, {1, 0, 0, 1.5f, 0, 0.5f}};
    const NavGrid t = build_nav_grid(two);
    EXPECT_EQ(nearest_open_cell(t, {0.75f, 0, 0.75f}, 1), (GridNode{*t.cell_at(0.25f, 0.25f), 0}));
}

// Points past the edge of a floor from -20 to 20 m, however far: the search around the nearest
// edge cell finds the cell of least score, as it does a few metres past, though the squared
// distance to any cell is then far larger than what tells the cells apart in floats. A strip
// 0.5 m high along the edge from z 3 to 3.5 is closer to y 1 than the floor beside it.
TEST(NavGridQueries, NearestOpenCellFarPastTheEdge) {
    constexpr float most = std::numeric_limits<float>::max();
    const NavGrid g = build_nav_grid(std::vector<Box>{{-20, -1, -20, 20, 0, 20}});
    const NavGrid strip =
        build_nav_grid(std::vector<Box>{{-20, -1, -20, 20, 0, 20}, {19.5f, -1, 3, 20, 0.5f, 3.5f}});
    struct Case {
        const NavGrid* grid;
        Point p;
        Point cell;
    };
    std::vector<Case> cases;
    for (const float far : {30.0f, 1000.0f, 4000.0f, 1e6f, 1e9f, 1e30f, most}) {
        cases.push_back({&g, {far, 1, 3.1f}, {19.75f, 0, 3.25f}});
        cases.push_back({&g, {-far, 1, 3.1f}, {-19.75f, 0, 3.25f}});
        cases.push_back({&g, {-7.9f, 1, far}, {-7.75f, 0, 19.75f}});
        cases.push_back({&g, {3.1f, 1, -far}, {3.25f, 0, -19.75f}});
        cases.push_back({&g, {far, 1, far}, {19.75f, 0, 19.75f}});
        cases.push_back({&g, {-far, 1, far}, {-19.75f, 0, 19.75f}});
        cases.push_back({&g, {far, 1, -far}, {19.75f, 0, -19.75f}});
        // Half-way between two rows: a tie, which the lower row wins; the strip, nearer in
        // height, wins over the floor beside it.
        cases.push_back({&g, {far, 1, 3}, {19.75f, 0, 2.75f}});
        cases.push_back({&strip, {far, 1, 3}, {19.75f, 0.5f, 3.25f}});
    }
    for (const Case& c : cases) {
        const std::optional<GridNode> node = nearest_open_cell(*c.grid, c.p, 2);
        ASSERT_TRUE(node) << c.p[0] << " " << c.p[2];
        EXPECT_EQ(c.grid->node_point(*node), c.cell) << c.p[0] << " " << c.p[2];
        EXPECT_EQ(nearest_grid_point(*c.grid, c.p, 2), c.cell) << c.p[0] << " " << c.p[2];
    }
}

TEST(NavGridQueries, NearestGridPointAndLevelNear) {
    const std::vector<Box> boxes = {floor_slab, {4, 1.5f, 4, 6, 1.7f, 6}};
    const NavGrid g = build_nav_grid(boxes);
    EXPECT_EQ(nearest_grid_point(g, {3.3f, 0.4f, 3.3f}, 2), (Point{3.3f, 0, 3.3f}));
    // The own cell is blocked under the upper floor: a neighbour's centre answers.
    EXPECT_EQ(nearest_grid_point(g, {4.1f, 0.4f, 5.0f}, 2), (Point{3.25f, 0, 4.75f}));
    EXPECT_EQ(nearest_grid_point(g, {-30, 0, 5.1f}, 0.5f), (Point{0.25f, 0, 5.25f}));
    const std::uint32_t up = *g.cell_at(5, 5);
    EXPECT_EQ(level_near(g, up, 2.1f), std::optional<std::uint8_t>(0));
    EXPECT_EQ(level_near(g, up, 2.3f), std::nullopt);
    EXPECT_EQ(level_near(g, up, nan), std::nullopt);
    EXPECT_EQ(level_near(g, g.cell_count(), 0), std::nullopt);
    // Two levels 3 m apart: a height between them finds the one within 0.5 m.
    const NavGrid two =
        build_nav_grid(std::vector<Box>{{0, -0.1f, 0, 1, 0, 1}, {0, 2.9f, 0, 1, 3, 1}});
    const std::uint32_t c = *two.cell_at(0.25f, 0.25f);
    ASSERT_EQ(two.heights(c).size(), 2u);
    EXPECT_EQ(level_near(two, c, 2.6f), std::optional<std::uint8_t>(1));
    EXPECT_EQ(level_near(two, c, 0.4f), std::optional<std::uint8_t>(0));
}

}  // namespace
}  // namespace morva::nav
