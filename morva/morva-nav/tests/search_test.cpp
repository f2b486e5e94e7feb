#include "morva/morva-nav/search.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <queue>
#include <string>
#include <tuple>
#include <vector>

#include "morva/morva-nav/tests/nav_fixtures.h"

namespace morva::nav {
namespace {

using testing::map_boxes;
using testing::map_node;

struct Step {
    GridNode to;
    std::uint32_t cost;
};

// The places one step reaches, written from the step rules directly and in step order: the
// straight neighbours (+x, -x, +z, -z) at the level near the current height, then the diagonals
// (+x+z, +x-z, -x+z, -x-z) only when both straight cells beside them have one, then the link
// edges leaving the place in list order.
std::vector<Step> reference_steps(const NavGrid& g, GridNode at,
                                  const std::vector<LinkEdge>& edges) {
    std::vector<Step> out;
    const auto w = static_cast<std::int64_t>(g.width());
    const auto d = static_cast<std::int64_t>(g.depth());
    const std::int64_t c = at.cell % w;
    const std::int64_t r = at.cell / w;
    const float h = g.heights(at.cell)[at.level];
    auto level = [&](std::int64_t cc, std::int64_t rr) -> std::optional<GridNode> {
        if (cc < 0 || rr < 0 || cc >= w || rr >= d) return std::nullopt;
        const auto cell = static_cast<std::uint32_t>(rr * w + cc);
        const auto l = level_near(g, cell, h);
        if (!l) return std::nullopt;
        return GridNode{cell, *l};
    };
    const int order[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (const auto [dx, dz] : order) {
        const auto n = level(c + dx, r + dz);
        if (!n) continue;
        if (dx != 0 && dz != 0 && (!level(c + dx, r) || !level(c, r + dz))) continue;
        out.push_back(Step{*n, dx != 0 && dz != 0 ? 14u : 10u});
    }
    for (const LinkEdge& e : edges)
        if (e.from == at) out.push_back(Step{e.to, e.cost});
    return out;
}

std::uint64_t key(const NavGrid& g, GridNode n) { return g.place(n); }

// The cheapest cost from start to goal, by a plain Dijkstra; none when unreachable.
std::optional<std::uint32_t> reference_cost(const NavGrid& g, GridNode start, GridNode goal,
                                            const std::vector<LinkEdge>& edges) {
    std::map<std::uint64_t, std::uint32_t> best;
    using Item = std::pair<std::uint32_t, std::uint64_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    std::map<std::uint64_t, GridNode> nodes;
    best[key(g, start)] = 0;
    nodes[key(g, start)] = start;
    open.push({0, key(g, start)});
    while (!open.empty()) {
        const auto [cost, k] = open.top();
        open.pop();
        if (best[k] < cost) continue;
        if (nodes[k] == goal) return cost;
        for (const Step& s : reference_steps(g, nodes[k], edges)) {
            const std::uint64_t nk = key(g, s.to);
            const std::uint32_t nc = cost + s.cost;
            if (best.contains(nk) && best[nk] <= nc) continue;
            best[nk] = nc;
            nodes[nk] = s.to;
            open.push({nc, nk});
        }
    }
    return std::nullopt;
}

// The path a plain A* finds with the search's tie rules: entries leave by (f, g, cell, level),
// steps come in step order, a record is replaced only by a strictly cheaper way, and the search
// gives up after the expansion cap. Equally cheap paths must come out node for node the same.
std::optional<std::vector<PathNode>> reference_path(const NavGrid& g, GridNode start,
                                                    GridNode goal,
                                                    const std::vector<LinkEdge>& edges) {
    struct Record {
        std::uint32_t g;
        GridNode parent;
        std::optional<std::uint32_t> link;
        bool is_start;
    };
    using Entry = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint8_t>;
    std::map<std::uint64_t, Record> records;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    records[key(g, start)] = Record{0, start, std::nullopt, true};
    open.push({grid_estimate(g, start.cell, goal.cell), 0, start.cell, start.level});
    std::uint32_t expansions = 0;
    while (!open.empty()) {
        const auto [f, cost, cell, level] = open.top();
        open.pop();
        const GridNode at{cell, level};
        if (at == goal) {
            std::vector<PathNode> path;
            for (GridNode n = goal;;) {
                const Record& rec = records[key(g, n)];
                path.insert(path.begin(), PathNode{n, rec.link});
                if (rec.is_start) break;
                n = rec.parent;
            }
            return path;
        }
        if (records[key(g, at)].g < cost) continue;
        if (++expansions > max_expansions) return std::nullopt;
        std::vector<LinkEdge> leaving;
        for (const LinkEdge& e : edges)
            if (e.from == at) leaving.push_back(e);
        std::vector<Step> steps = reference_steps(g, at, {});
        std::vector<std::optional<std::uint32_t>> links(steps.size());
        for (const LinkEdge& e : leaving) {
            steps.push_back(Step{e.to, e.cost});
            links.push_back(e.link);
        }
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::uint32_t next = cost + steps[i].cost;
            const auto it = records.find(key(g, steps[i].to));
            if (it != records.end() && it->second.g <= next) continue;
            records[key(g, steps[i].to)] = Record{next, at, links[i], false};
            open.push({next + grid_estimate(g, steps[i].to.cell, goal.cell), next,
                       steps[i].to.cell, steps[i].to.level});
        }
    }
    return std::nullopt;
}

// The cost of a found path, checking that every step is one the rules allow.
std::uint32_t checked_cost(const NavGrid& g, const std::vector<PathNode>& path,
                           const std::vector<LinkEdge>& edges) {
    std::uint32_t cost = 0;
    EXPECT_FALSE(path.front().link.has_value());
    for (std::size_t i = 1; i < path.size(); ++i) {
        const GridNode from = path[i - 1].node;
        const GridNode to = path[i].node;
        std::optional<std::uint32_t> step;
        if (path[i].link) {
            for (const LinkEdge& e : edges)
                if (e.link == *path[i].link && e.from == from && e.to == to) step = e.cost;
        } else {
            for (const Step& s : reference_steps(g, from, {}))
                if (s.to == to) step = s.cost;
        }
        EXPECT_TRUE(step.has_value()) << "illegal step " << i;
        cost += step.value_or(0);
    }
    return cost;
}

std::vector<GridNode> places(const NavGrid& g) {
    std::vector<GridNode> out;
    for (std::uint32_t cell = 0; cell < g.cell_count(); ++cell)
        for (std::uint8_t l = 0; l < g.heights(cell).size(); ++l) out.push_back({cell, l});
    return out;
}

void expect_matches_reference(const NavGrid& g, GridNode start, GridNode goal,
                              const std::vector<LinkEdge>& edges, const std::string& name) {
    const auto found = search_grid(g, start, goal, edges);
    const auto expected = reference_cost(g, start, goal, edges);
    ASSERT_EQ(found.has_value(), expected.has_value()) << name;
    if (!found) return;
    EXPECT_EQ(found->front().node, start) << name;
    EXPECT_EQ(found->back().node, goal) << name;
    EXPECT_EQ(checked_cost(g, *found, edges), *expected) << name;
}

TEST(GridSteps, EveryPlaceHoldsTheStepsOfTheRules) {
    // Built grids, and the same grids with a rectangle filled from other boxes, so the cells
    // around it see new neighbours.
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        NavGrid g = build_nav_grid(testing::random_boxes(seed + 40, 30));
        if (seed % 2 == 0) {
            const std::uint64_t c = seed % 7, r = seed % 5;
            fill_nav_cells(g, testing::random_boxes(seed + 90, 30), 3 + c, 12 + c, 2 + r, 9 + r);
        }
        for (const GridNode at : places(g)) {
            const PlaceSteps steps = g.all_steps()[g.place(at)];
            std::vector<Step> held;
            for (std::size_t d = 0; d < step_directions.size(); ++d) {
                if (steps[d] == 0) continue;
                const auto [dx, dz] = step_directions[d];
                const auto cell = static_cast<std::uint32_t>(
                    static_cast<std::int64_t>(at.cell) + dz * static_cast<std::int64_t>(g.width()) + dx);
                const std::int64_t level = std::int64_t{g.place(at)} + steps[d] - g.cell_starts()[cell];
                ASSERT_GE(level, 0);
                ASSERT_LT(level, static_cast<std::int64_t>(g.heights(cell).size()));
                held.push_back(Step{GridNode{cell, static_cast<std::uint8_t>(level)}, d < 4 ? 10u : 14u});
            }
            const std::vector<Step> expected = reference_steps(g, at, {});
            ASSERT_EQ(held.size(), expected.size()) << seed << " place " << g.place(at);
            for (std::size_t i = 0; i < held.size(); ++i) {
                EXPECT_EQ(held[i].to, expected[i].to) << seed << " place " << g.place(at);
                EXPECT_EQ(held[i].cost, expected[i].cost) << seed << " place " << g.place(at);
            }
        }
    }
}

TEST(GridSearch, HandMadeGridsMatchTheReference) {
    struct Case {
        const char* name;
        std::vector<std::string> map;
        int sc, sr, gc, gr;
        float goal_height = 0;
    };
    const std::vector<Case> cases = {
        {"open floor", {"......", "......", "......"}, 0, 0, 5, 2},
        {"same place", {"...", "..."}, 1, 1, 1, 1},
        {"around a hole", {".....", ".   .", ".....", "....."}, 0, 1, 4, 1},
        {"no corner cut", {"..", ". ", "..."}, 0, 0, 1, 2},
        {"steps of 0.5", {"05......", "........"}, 0, 0, 7, 0},
        {"stairs", {"012345", "012345"}, 0, 0, 5, 0, 0.5f},
        {"under a bridge", {"..BBB..", "..BBB..", "..BBB.."}, 0, 1, 6, 1},
        {"enclosed goal",
         {".......", ".......", "... ...", "..   ..", "... ...", "......."},
         0,
         0,
         3,
         3},
        {"unreachable island", {"...   .."}, 0, 0, 7, 0},
    };
    for (const Case& c : cases) {
        const NavGrid g = build_nav_grid(map_boxes(c.map));
        expect_matches_reference(g, map_node(g, c.sc, c.sr), map_node(g, c.gc, c.gr, c.goal_height),
                                 {}, c.name);
    }
}

TEST(GridSearch, SeededRandomGridsMatchTheReference) {
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        const NavGrid g = build_nav_grid(testing::random_boxes(seed, 24));
        const std::vector<GridNode> all = places(g);
        if (all.size() < 2) continue;
        std::uint64_t s = seed * 977;
        std::vector<LinkEdge> edges;
        if (seed % 2 == 0) {
            for (std::uint32_t i = 0; i < 4; ++i) {
                const GridNode a = all[testing::split_mix(s) % all.size()];
                const GridNode b = all[testing::split_mix(s) % all.size()];
                const std::uint32_t cost = grid_estimate(g, a.cell, b.cell) +
                                           static_cast<std::uint32_t>(testing::split_mix(s) % 30);
                edges.push_back(LinkEdge{a, b, std::max(cost, 1u), i});
            }
        }
        for (int pair = 0; pair < 6; ++pair) {
            const GridNode a = all[testing::split_mix(s) % all.size()];
            const GridNode b = all[testing::split_mix(s) % all.size()];
            expect_matches_reference(
                g, a, b, edges, "seed " + std::to_string(seed) + " pair " + std::to_string(pair));
        }
    }
}

TEST(GridSearch, EquallyCheapPathsComeOutAsThePlainSearchWithTheTieRulesFindsThem) {
    // Many-level random worlds with links and a wide open floor full of equally cheap ways.
    auto compare = [](const NavGrid& g, GridNode a, GridNode b, const std::vector<LinkEdge>& edges,
                      const std::string& name) {
        EXPECT_EQ(search_grid(g, a, b, edges), reference_path(g, a, b, edges)) << name;
    };
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        const NavGrid g = build_nav_grid(testing::random_boxes(seed + 100, 40));
        const std::vector<GridNode> all = places(g);
        if (all.size() < 2) continue;
        std::uint64_t s = seed * 31;
        std::vector<LinkEdge> edges;
        for (std::uint32_t i = 0; i < (seed % 3) * 3; ++i) {
            const GridNode a = all[testing::split_mix(s) % all.size()];
            const GridNode b = all[testing::split_mix(s) % all.size()];
            const std::uint32_t cost = grid_estimate(g, a.cell, b.cell) +
                                       static_cast<std::uint32_t>(testing::split_mix(s) % 20);
            edges.push_back(LinkEdge{a, b, std::max(cost, 1u), i});
        }
        for (int pair = 0; pair < 8; ++pair) {
            const GridNode a = all[testing::split_mix(s) % all.size()];
            const GridNode b = all[testing::split_mix(s) % all.size()];
            compare(g, a, b, edges, "seed " + std::to_string(seed) + " pair " + std::to_string(pair));
        }
    }
    const NavGrid open_floor = build_nav_grid(map_boxes(std::vector<std::string>(30, std::string(50, '.'))));
    compare(open_floor, map_node(open_floor, 2, 3), map_node(open_floor, 45, 27), {}, "open floor");
    compare(open_floor, map_node(open_floor, 45, 27), map_node(open_floor, 2, 3), {}, "back");
    compare(open_floor, map_node(open_floor, 40, 1), map_node(open_floor, 3, 26), {}, "crosswise");
}

TEST(GridSearch, LinksCarryOnlyOneWay) {
    const NavGrid g = build_nav_grid(map_boxes({"..  ..", "..  .."}));
    const GridNode left = map_node(g, 1, 0);
    const GridNode right = map_node(g, 4, 0);
    const std::vector<LinkEdge> edges = {{left, right, 60, 7}};
    const auto there = search_grid(g, map_node(g, 0, 0), map_node(g, 5, 1), edges);
    ASSERT_TRUE(there.has_value());
    std::vector<std::optional<std::uint32_t>> links;
    for (const PathNode& n : *there) links.push_back(n.link);
    EXPECT_EQ(std::count(links.begin(), links.end(), std::optional<std::uint32_t>(7)), 1);
    EXPECT_FALSE(search_grid(g, map_node(g, 5, 1), map_node(g, 0, 0), edges).has_value());
}

TEST(GridSearch, ALinkOfSaturatedCostNeverComesOutCheap) {
    // Two ways over the gap: link 1 at a cost near the 32-bit end (its sum with the steps after
    // it would wrap to a few units), link 2 at a plain cost. The plain one is the cheaper way.
    const NavGrid g = build_nav_grid(map_boxes({"..  ..", "..  .."}));
    for (const std::uint32_t huge : {0xfffffff0u, 0xffffffffu}) {
        const std::vector<LinkEdge> edges = {{map_node(g, 1, 0), map_node(g, 4, 0), huge, 1},
                                             {map_node(g, 1, 1), map_node(g, 4, 1), 1000, 2}};
        const auto path = search_grid(g, map_node(g, 0, 0), map_node(g, 5, 0), edges);
        ASSERT_TRUE(path.has_value()) << huge;
        std::vector<std::uint32_t> links;
        for (const PathNode& n : *path) {
            if (n.link) links.push_back(*n.link);
        }
        EXPECT_EQ(links, (std::vector<std::uint32_t>{2})) << huge;
    }
}

TEST(GridSearch, LinkIndicesComeBackWhole) {
    // The caller's index is any 32-bit number, the highest bit included.
    const NavGrid g = build_nav_grid(map_boxes({"..  ..", "..  .."}));
    for (const std::uint32_t link : {0u, 0x7fffffffu, 0x80000000u, 0xffffffffu}) {
        const std::vector<LinkEdge> edges = {{map_node(g, 1, 0), map_node(g, 4, 0), 60, link}};
        const auto path = search_grid(g, map_node(g, 0, 0), map_node(g, 5, 1), edges);
        ASSERT_TRUE(path.has_value()) << link;
        std::vector<std::optional<std::uint32_t>> links;
        for (const PathNode& n : *path) links.push_back(n.link);
        EXPECT_EQ(std::count(links.begin(), links.end(), std::optional<std::uint32_t>(link)), 1)
            << link;
    }
}

TEST(GridSearch, TiesGoToTheLowerGThenTheLowerCell) {
    // Around a hole both ways cost 40: the way through the lower row wins.
    const NavGrid g = build_nav_grid(map_boxes({"...", ". .", "..."}));
    const auto path = search_grid(g, map_node(g, 0, 1), map_node(g, 2, 1), {});
    ASSERT_TRUE(path.has_value());
    std::vector<GridNode> nodes;
    for (const PathNode& n : *path) nodes.push_back(n.node);
    EXPECT_EQ(nodes, (std::vector<GridNode>{map_node(g, 0, 1), map_node(g, 0, 0), map_node(g, 1, 0),
                                            map_node(g, 2, 0), map_node(g, 2, 1)}));
}

TEST(GridSearch, TheExpansionCapEndsLongSearches) {
    // A wall with one gap at the far end: the start's side must be searched nearly whole first.
    auto walled = [](int rows) {
        std::vector<std::string> map(rows, std::string(201, '.'));
        for (int r = 0; r + 1 < rows; ++r) map[r][100] = ' ';
        return map;
    };
    const NavGrid small = build_nav_grid(map_boxes(walled(60)));
    EXPECT_TRUE(
        search_grid(small, map_node(small, 99, 0), map_node(small, 101, 0), {}).has_value());
    const NavGrid big = build_nav_grid(map_boxes(walled(260)));
    EXPECT_FALSE(search_grid(big, map_node(big, 99, 0), map_node(big, 101, 0), {}).has_value());
    EXPECT_TRUE(reference_cost(big, map_node(big, 99, 0), map_node(big, 101, 0), {}).has_value());
}

TEST(GridSearch, TheGoalRegionCheckOnlyEndsSearchesToEnclosedGoals) {
    // A wide floor with a closed pocket: the search from the far corner passes 250 expansions
    // before it could run dry, so the region check decides. A link into the pocket opens it.
    std::vector<std::string> map(40, std::string(60, '.'));
    for (int r = 20; r <= 26; ++r) {
        for (int c = 30; c <= 36; ++c) {
            if (r == 20 || r == 26 || c == 30 || c == 36) map[r][c] = ' ';
        }
    }
    const NavGrid g = build_nav_grid(map_boxes(map));
    const GridNode outside = map_node(g, 2, 2), inside = map_node(g, 33, 23);
    struct Case {
        const char* name;
        GridNode start, goal;
        std::vector<LinkEdge> edges;
        bool found;
    };
    const std::vector<Case> cases = {
        {"enclosed goal", outside, inside, {}, false},
        {"link into the pocket", outside, inside, {{map_node(g, 50, 35), map_node(g, 31, 21), 400, 0}},
         true},
        {"link out of the pocket only", outside, inside,
         {{map_node(g, 31, 21), map_node(g, 50, 35), 400, 0}}, false},
        {"goal beside the pocket", outside, map_node(g, 37, 23), {}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(search_grid(g, c.start, c.goal, c.edges).has_value(), c.found) << c.name;
        expect_matches_reference(g, c.start, c.goal, c.edges, c.name);
    }
}

TEST(GridSearch, RefusesNodesOutsideTheGrid) {
    const NavGrid g = build_nav_grid(map_boxes({"..."}));
    EXPECT_FALSE(search_grid(g, GridNode{9999, 0}, map_node(g, 0, 0), {}).has_value());
    EXPECT_FALSE(
        search_grid(g, map_node(g, 0, 0), GridNode{map_node(g, 1, 0).cell, 3}, {}).has_value());
    EXPECT_FALSE(search_grid(NavGrid{}, GridNode{}, GridNode{}, {}).has_value());
    const std::vector<LinkEdge> bad = {{map_node(g, 0, 0), GridNode{1u << 30, 0}, 10, 0}};
    EXPECT_TRUE(search_grid(g, map_node(g, 0, 0), map_node(g, 2, 0), bad).has_value());
}

}  // namespace
}  // namespace morva::nav
