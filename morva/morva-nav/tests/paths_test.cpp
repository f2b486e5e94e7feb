#include "morva/morva-nav/paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "morva/morva-nav/smooth.h"
#include "morva/morva-nav/tests/nav_fixtures.h"

namespace morva::nav {
namespace {

using testing::map_boxes;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Map cell (column, row) centre at a height: the map's cells start at x = z = 0.
Point at(int column, int row, float y = 0) {
    return {static_cast<float>(column) * 0.5f + 0.25f, y, static_cast<float>(row) * 0.5f + 0.25f};
}

TEST(StraightWalk, Cases) {
    const NavGrid g =
        build_nav_grid(map_boxes({"..........", "....  ....", "..........", "05........"}));
    struct Case {
        const char* name;
        Point a, b;
        bool clear;
    };
    const std::vector<Case> cases = {
        {"along a row", at(0, 0), at(9, 0), true},
        {"across a hole", at(0, 1), at(9, 1), false},
        {"past the hole's corner", at(0, 0), at(9, 2), false},
        {"up a 0.5 step", at(0, 3), at(1, 3, 0.5f), true},
        {"ends too high", at(0, 0), at(3, 0, 0.6f), false},
        {"start above its floor", at(0, 0, 0.4f), at(3, 0), true},
        {"start with no floor", {-3, 0, 0}, at(3, 0), false},
        {"leaves the grid", at(0, 0), {-20, 0, 0.25f}, false},
        {"same point", at(2, 2), at(2, 2), true},
        {"NaN", at(0, 0), {nan, 0, 0}, false},
        {"infinity", at(0, 0), {inf, 0, 0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(walk_is_clear(g, c.a, c.b), c.clear) << c.name;
}

// The straight-walk rule read literally: every sample's cell through the general queries, its
// level near the current height, whatever cell the sample before it was in.
bool reference_walk(const NavGrid& g, const Point& a, const Point& b) {
    const auto start = g.cell_at(a[0], a[2]);
    if (!start) return false;
    std::optional<float> current;
    const auto hs = g.heights(*start);
    for (std::size_t i = 0; i < hs.size(); ++i)
        if (a[1] - 4.0f <= hs[i] && hs[i] <= a[1] + 0.5f) current = hs[i];
    if (!current) return false;
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    const auto n = static_cast<std::uint64_t>(
        std::max(1.0, std::ceil(static_cast<double>(8.0f * std::sqrt(dx * dx + dz * dz)))));
    for (std::uint64_t i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        const auto cell = g.cell_at(static_cast<float>(a[0] + dx * t),
                                    static_cast<float>(a[2] + dz * t));
        if (!cell) return false;
        const auto level = level_near(g, *cell, *current);
        if (!level) return false;
        current = g.heights(*cell)[*level];
    }
    return std::fabs(*current - b[1]) <= 0.5f;
}

TEST(StraightWalk, MatchesTheRuleSampleBySample) {
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        const NavGrid g = build_nav_grid(testing::random_boxes(seed + 200, 40));
        std::uint64_t s = seed;
        auto coordinate = [&](float range) {
            return static_cast<float>(testing::split_mix(s) % 10000) / 10000.0f * range - 1;
        };
        int clear = 0;
        for (int k = 0; k < 400; ++k) {
            const Point a = {coordinate(22), coordinate(4), coordinate(22)};
            // Short and long lines, some along a row or a column (taken cell by cell).
            const float reach = k % 2 == 0 ? 3.0f : 22.0f;
            Point b = {a[0] + coordinate(reach) - reach / 2, coordinate(4), a[2] + coordinate(reach) - reach / 2};
            if (k % 5 == 0) b[2] = a[2];
            if (k % 5 == 1) b[0] = a[0];
            const bool expected = reference_walk(g, a, b);
            clear += expected;
            EXPECT_EQ(walk_is_clear(g, a, b), expected) << seed << " " << k;
        }
        EXPECT_GT(clear, 0) << seed;
    }
}

TEST(Smoothing, KeepsTurnsAndTheLastPoint) {
    const NavGrid g = build_nav_grid(map_boxes({".....", "...  ", "...  "}));
    EXPECT_TRUE(smooth_path(g, {}).empty());
    EXPECT_EQ(smooth_path(g, {at(1, 1)}), (std::vector<Point>{at(1, 1)}));
    // A straight run folds into its end; the corner round the hole stays.
    EXPECT_EQ(smooth_path(g, {at(0, 0), at(1, 0), at(2, 0), at(3, 0), at(4, 0)}),
              (std::vector<Point>{at(4, 0)}));
    EXPECT_EQ(smooth_path(g, {at(4, 0), at(3, 0), at(2, 0), at(2, 1), at(2, 2)}),
              (std::vector<Point>{at(2, 0), at(2, 2)}));
    // Two points are never tested: the second is taken as it is.
    EXPECT_EQ(smooth_path(g, {at(4, 0), at(4, 2)}), (std::vector<Point>{at(4, 2)}));
}

TEST(GridPath, Cases) {
    const NavGrid g =
        build_nav_grid(map_boxes({"..........", "..........", ".....     ", "........."}));
    // A goal 3 m straight along x: one point, the goal's own.
    EXPECT_EQ(grid_path(g, {0.3f, 0.9f, 0.3f}, {3.3f, 0, 0.3f}),
              (std::vector<Point>{{3.3f, 0, 0.3f}}));
    // Start and goal in one place: the start's own x and z at the floor height.
    EXPECT_EQ(grid_path(g, {0.3f, 0.9f, 0.3f}, {0.4f, 0.2f, 0.4f}),
              (std::vector<Point>{{0.3f, 0, 0.3f}}));
    // Round the end of a hole: a corner, then the goal.
    const auto around = grid_path(g, {4.8f, 0.9f, 0.8f}, {4.3f, 0, 1.8f});
    ASSERT_TRUE(around.has_value());
    EXPECT_GE(around->size(), 2u);
    EXPECT_EQ(around->back(), (Point{4.3f, 0, 1.8f}));
    for (std::size_t i = 0; i + 1 < around->size(); ++i)
        EXPECT_TRUE(walk_is_clear(g, (*around)[i], (*around)[i + 1])) << i;
    // A goal beyond the grid ends at the centre of the nearest floor cell around the nearest
    // edge cell, however far away it lies; a start beyond it starts from such a cell.
    for (const float far : {5.8f, 7.5f, 30.0f, 1e9f}) {
        EXPECT_EQ(grid_path(g, {4.3f, 0.9f, 0.3f}, {far, 0, 0.3f}),
                  (std::vector<Point>{at(9, 0, 0)}))
            << far;
        const auto back = grid_path(g, {far, 0.9f, far}, {4.3f, 0, 0.3f});
        ASSERT_TRUE(back.has_value()) << far;
        EXPECT_EQ(back->back(), (Point{4.3f, 0, 0.3f})) << far;
        const auto legs = linked_path(g, {4.3f, 0.9f, 0.3f}, {far, 0, far}, {});
        ASSERT_TRUE(legs.has_value()) << far;
        ASSERT_EQ(legs->size(), 1u) << far;
        EXPECT_EQ(std::get<WalkLeg>(legs->back()).points.back(), at(8, 3, 0)) << far;
    }
    EXPECT_FALSE(grid_path(g, {0.3f, 0.9f, 0.3f}, {1, 10, 1}).has_value());
    EXPECT_FALSE(grid_path(g, {nan, 0, 0}, {1, 0, 1}).has_value());
    EXPECT_FALSE(grid_path(NavGrid{}, {0, 0, 0}, {1, 0, 1}).has_value());
}

// The ends of a walk beyond the grid's edge: each takes the edge cell nearest to it (column and
// row clamped) and the 9 x 9 cells around that cell, however far past the edge it lies, as the
// search around the point's own cell would find nothing there.
TEST(GridPath, EndsPastTheEdgeTakeTheNearestEdgeCell) {
    // A floor whose top is at 0 from x 0 to 30 and z 0 to 16: its last standable column's
    // centres lie at x 29.75.
    const NavGrid floor = build_nav_grid(std::vector<Box>{{0, -1, 0, 30, 0, 16}});
    for (const float x : {31.2f, 32.6f, 40.0f, 100.0f}) {
        const auto path = grid_path(floor, {20, 0.9f, 8.3f}, {x, 1, 8.3f});
        ASSERT_TRUE(path.has_value()) << x;
        EXPECT_EQ(path->back(), (Point{29.75f, 0, 8.25f})) << x;
    }
    // A floor of 1000 m: the grid covers its first 400 m, so a point at (300, 300) lies past the
    // grid's corner, whose cell it takes. Walks from there and to there both have a path.
    const NavGrid wide = build_nav_grid(std::vector<Box>{{-500, -1, -500, 500, 0, 500}});
    ASSERT_EQ(wide.width(), 800u);
    ASSERT_EQ(wide.depth(), 800u);
    const GridNode corner{800 * 800 - 1, 0};
    EXPECT_EQ(nearest_open_cell(wide, {300, 0.9f, 300}, 2), corner);
    const Point corner_point = wide.node_point(corner);
    const auto from_far = grid_path(wide, {300, 0.9f, 300}, {-110, 0, -110});
    ASSERT_TRUE(from_far.has_value());
    EXPECT_EQ(from_far->back(), (Point{-110, 0, -110}));
    const auto to_far = grid_path(wide, {-110, 0.9f, -110}, {300, 0, 300});
    ASSERT_TRUE(to_far.has_value());
    EXPECT_EQ(to_far->back(), corner_point);
}

// One room and one answer list kept across requests of every outcome, in two orders: each
// answer is the fresh request's, and a request without a path leaves the list empty.
TEST(GridPath, AKeptRoomAnswersAsAFreshRequest) {
    const NavGrid g =
        build_nav_grid(map_boxes({"..........", "..........", ".....     ", "........."}));
    struct Request {
        Point start, goal;
    };
    const std::vector<Request> requests = {
        {{4.8f, 0.9f, 0.8f}, {4.3f, 0, 1.8f}},     // round the hole
        {{0.3f, 0.9f, 0.3f}, {0.4f, 0.2f, 0.4f}},  // one place
        {{4.3f, 0.9f, 0.3f}, {30, 0, 0.3f}},       // no path
        {{0.3f, 0.9f, 0.3f}, {4.4f, 0, 4.4f}},     // across the grid
        {{0.3f, 0.9f, 0.3f}, {3.3f, 0, 0.3f}},     // straight
    };
    PathRoom room;
    std::vector<Point> out;
    for (const bool reversed : {false, true}) {
        for (std::size_t k = 0; k < requests.size(); ++k) {
            const Request& r = requests[reversed ? requests.size() - 1 - k : k];
            const std::optional<std::vector<Point>> fresh = grid_path(g, r.start, r.goal);
            EXPECT_EQ(grid_path_into(g, r.start, r.goal, room, out), fresh.has_value()) << k;
            EXPECT_EQ(out, fresh.value_or(std::vector<Point>{})) << k << " reversed " << reversed;
        }
    }
}

TEST(LinkedPath, LegsAndCosts) {
    // Two floors 3 m apart, joined only by links.
    std::vector<Box> boxes = map_boxes({"......", "......"});
    boxes.push_back({0, 2.9f, 5, 3, 3, 6});
    std::vector<Box> apart = map_boxes({"......", "......"});
    apart.push_back({2.5f, 2.9f, 5, 3, 3, 5.5f});
    apart.push_back({0, 2.9f, 5, 0.5f, 3, 5.5f});
    const NavGrid split = build_nav_grid(apart);
    const NavGrid g = build_nav_grid(boxes);
    const Point low = {0.3f, 0, 0.3f};
    const Point high = {2.8f, 3, 5.8f};
    EXPECT_FALSE(linked_path(g, low, high, {}).has_value());

    const std::vector<FloorLink> up = {{{2.75f, 0, 0.75f}, {2.75f, 3, 5.25f}, 3}};
    const auto legs = linked_path(g, low, high, up);
    ASSERT_TRUE(legs.has_value());
    ASSERT_EQ(legs->size(), 3u);
    EXPECT_EQ(std::get<LinkLeg>((*legs)[1]).link, 0u);
    // The walk after the link begins after the arrival cell's centre and ends at the goal.
    const auto& last = std::get<WalkLeg>((*legs)[2]).points;
    EXPECT_EQ(last.back(), high);
    EXPECT_NE(last.front(), (Point{2.75f, 3, 5.25f}));

    // Two links in a row give two link legs with no walk between.
    const std::vector<FloorLink> hops = {{{2.75f, 0, 0.75f}, {2.75f, 3, 5.25f}, 3},
                                         {{2.75f, 3, 5.25f}, {0.25f, 3, 5.25f}, 1}};
    const auto two = linked_path(split, {2.75f, 0, 0.75f}, {0.25f, 3, 5.25f}, hops);
    ASSERT_TRUE(two.has_value());
    ASSERT_EQ(two->size(), 4u);
    // The start's own place makes a first walk: its point and its cell centre, the same here.
    EXPECT_EQ(std::get<WalkLeg>((*two)[0]).points, (std::vector<Point>{{2.75f, 0, 0.75f}}));
    EXPECT_EQ(std::get<LinkLeg>((*two)[1]).link, 0u);
    EXPECT_EQ(std::get<LinkLeg>((*two)[2]).link, 1u);
    EXPECT_EQ(std::get<WalkLeg>((*two)[3]).points, (std::vector<Point>{{0.25f, 3, 5.25f}}));

    // A link whose end finds no place within 0.75 m is left out.
    const std::vector<FloorLink> broken = {{{2.75f, 0, 0.75f}, {1.5f, 3, 3}, 3}};
    EXPECT_FALSE(linked_path(g, low, high, broken).has_value());

    // Start and goal in one place: one walk holding only the goal point.
    EXPECT_EQ(linked_path(g, low, {0.4f, 0, 0.4f}, up),
              (std::vector<PathLeg>{WalkLeg{{{0.4f, 0, 0.4f}}}}));
}

TEST(LinkedPath, LinkCosts) {
    const NavGrid g = build_nav_grid(map_boxes({"........", "........"}));
    auto node = [&](int column, int row) { return *nearest_open_cell(g, at(column, row), 0); };
    struct Case {
        const char* name;
        float length;
        GridNode from, to;
        std::uint32_t cost;
    };
    const std::vector<Case> cases = {
        {"3 m ladder, neighbouring cells", 3, node(0, 0), node(0, 1), 60},
        {"1 m, 4 columns apart", 1, node(0, 0), node(4, 0), 40},
        {"the estimate over the distance", 0, node(0, 0), node(3, 1), 34},
        {"same cell", 0, node(2, 0), node(2, 0), 1},
        {"half rounds away", 0.025f, node(2, 0), node(2, 0), 1},
        {"NaN length", nan, node(0, 0), node(1, 0), 10},
        {"negative length", -5, node(0, 0), node(1, 0), 10},
        {"huge length saturates", inf, node(0, 0), node(1, 0), 4294967295u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(floor_link_cost(g, FloorLink{{}, {}, c.length}, c.from, c.to), c.cost) << c.name;
}

}  // namespace
}  // namespace morva::nav
