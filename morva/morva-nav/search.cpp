#include "morva/morva-nav/search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <tuple>

#include "morva/morva-nav/nav_numbers.h"
#include "morva/morva-nav/open_set.h"

namespace morva::nav {

namespace {

// The region check's moment, and the most places it visits before it gives up.
constexpr std::uint32_t region_check_at = 250;
constexpr std::size_t region_limit = 4000;

constexpr std::uint32_t straight_cost = 10;
constexpr std::uint32_t diagonal_cost = 14;

// The eight directions in step order: straight ones first, then the diagonals.
constexpr std::array<std::array<int, 2>, 8> directions = {
    {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};

constexpr std::int32_t reached_start = -2;
constexpr std::int32_t reached_walking = -1;

// A reached place's cost, valid only when its stamp is the search's own; and, apart because
// only the rebuilt path reads it, its parent's place index and how it was reached (start,
// walking or the link's index).
struct Reached {
    std::uint32_t stamp = 0;
    std::uint32_t g = 0;
};
struct Parent {
    std::uint32_t place = 0;
    std::int32_t how = reached_walking;
};

using detail::OpenEntry;

// Per-thread search memory, one record and one region mark per place of the grid searched
// last, reused through a generation stamp so a search touches only the places it reaches. It
// carries nothing from one call to the next: a stamp that is not the call's own reads as absent.
struct Scratch {
    std::vector<Reached> records;
    std::vector<Parent> parents;
    std::vector<std::uint32_t> region;
    std::uint32_t generation = 0;
    detail::OpenSet open;
    std::vector<std::uint64_t> waiting;

    void begin(std::size_t places) {
        if (records.size() < places) {
            records.resize(places);
            parents.resize(places);
            region.resize(places);
        }
        if (++generation == 0) {
            std::fill(records.begin(), records.end(), Reached{});
            std::fill(region.begin(), region.end(), 0);
            generation = 1;
        }
        open.clear();
        waiting.clear();
    }
};

Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

bool valid_node(const NavGrid& grid, GridNode n) {
    return n.cell < grid.cell_count() && n.level < grid.heights(n.cell).size();
}

class Search {
  public:
    Search(const NavGrid& grid, GridNode start, GridNode goal, std::span<const LinkEdge> edges)
        : grid_(grid),
          first_(grid.cell_starts().data()),
          heights_(grid.all_heights().data()),
          start_(start),
          goal_(goal),
          s_(scratch()),
          width_(static_cast<std::uint32_t>(grid.width())),
          depth_(static_cast<std::uint32_t>(grid.depth())),
          goal_c_(static_cast<std::int32_t>(goal.cell % width_)),
          goal_r_(static_cast<std::int32_t>(goal.cell / width_)) {
        for (std::uint32_t i = 0; i < edges.size(); ++i) {
            if (valid_node(grid, edges[i].from) && valid_node(grid, edges[i].to))
                edges_.push_back(edges[i]);
        }
        by_from_.resize(edges_.size());
        for (std::uint32_t i = 0; i < by_from_.size(); ++i) by_from_[i] = i;
        std::stable_sort(by_from_.begin(), by_from_.end(), [&](std::uint32_t a, std::uint32_t b) {
            return grid.place(edges_[a].from) < grid.place(edges_[b].from);
        });
        s_.begin(grid.place_count());
        records_ = s_.records.data();
        parents_ = s_.parents.data();
        generation_ = s_.generation;
    }

    std::optional<std::vector<PathNode>> run() {
        const std::uint32_t start_place = grid_.place(start_);
        s_.records[start_place] = Reached{s_.generation, 0};
        s_.parents[start_place] = Parent{start_place, reached_start};
        push(start_, static_cast<std::int32_t>(start_.cell % width_),
             static_cast<std::int32_t>(start_.cell / width_), 0);
        std::uint32_t expansions = 0;
        while (!s_.open.empty()) {
            const OpenEntry e = s_.open.pop();
            const GridNode at{e.cell(), e.level()};
            if (at == goal_) return rebuild();
            if (records_[first_[at.cell] + at.level].g < e.g()) continue;
            if (++expansions > max_expansions) return std::nullopt;
            if (expansions == region_check_at && goal_unreachable()) return std::nullopt;
            expand(at, e.g());
        }
        return std::nullopt;
    }

  private:
    std::uint32_t estimate(std::int32_t c, std::int32_t r) const {
        const std::uint32_t dc = static_cast<std::uint32_t>(std::abs(c - goal_c_));
        const std::uint32_t dr = static_cast<std::uint32_t>(std::abs(r - goal_r_));
        return 10 * std::max(dc, dr) + 4 * std::min(dc, dr);
    }

    void push(GridNode n, std::int32_t c, std::int32_t r, std::uint32_t g) {
        s_.open.push(OpenEntry{g + estimate(c, r), g, n.cell, n.level});
    }

    void relax(std::uint32_t from_place, std::uint32_t to_place, GridNode to, std::int32_t c,
               std::int32_t r, std::uint32_t g, std::int32_t how) {
        Reached& rec = records_[to_place];
        if (rec.stamp == generation_ && rec.g <= g) return;
        rec = Reached{generation_, g};
        parents_[to_place] = Parent{from_place, how};
        push(to, c, r, g);
    }

    // The step rule on one cell: its level near `height`, or -1 without one.
    int level_in(std::uint32_t cell, float height) const {
        const std::uint32_t lo = first_[cell];
        const std::uint32_t n = first_[cell + 1] - lo;
        if (n == 1) return std::fabs(heights_[lo] - height) <= 0.5f ? 0 : -1;
        return detail::level_near_in({heights_ + lo, n}, height);
    }

    bool inside(std::int32_t c, std::int32_t r) const {
        return c >= 0 && r >= 0 && static_cast<std::uint32_t>(c) < width_ &&
               static_cast<std::uint32_t>(r) < depth_;
    }

    std::uint32_t cell_of(std::int32_t c, std::int32_t r) const {
        return static_cast<std::uint32_t>(r) * width_ + static_cast<std::uint32_t>(c);
    }

    void expand(GridNode at, std::uint32_t g) {
        const std::uint32_t at_place = first_[at.cell] + at.level;
        const float h = heights_[at_place];
        const auto c = static_cast<std::int32_t>(at.cell % width_);
        const auto r = static_cast<std::int32_t>(at.cell / width_);
        // The straight neighbours first; each diagonal needs the two straight cells beside it.
        int straight[4];
        for (std::size_t d = 0; d < 4; ++d) {
            const auto [dx, dz] = directions[d];
            straight[d] = -1;
            if (!inside(c + dx, r + dz)) continue;
            const std::uint32_t cell = cell_of(c + dx, r + dz);
            straight[d] = level_in(cell, h);
            if (straight[d] < 0) continue;
            const auto level = static_cast<std::uint8_t>(straight[d]);
            relax(at_place, first_[cell] + level, GridNode{cell, level}, c + dx, r + dz,
                  g + straight_cost, reached_walking);
        }
        // (+1, +1) needs +x and +z, (+1, -1) +x and -z, (-1, +1) -x and +z, (-1, -1) -x and -z.
        constexpr int beside[4][2] = {{0, 2}, {0, 3}, {1, 2}, {1, 3}};
        for (std::size_t d = 4; d < 8; ++d) {
            if (straight[beside[d - 4][0]] < 0 || straight[beside[d - 4][1]] < 0) continue;
            const auto [dx, dz] = directions[d];
            // Both straight cells beside it lie inside, so the diagonal cell does too.
            const std::uint32_t cell = cell_of(c + dx, r + dz);
            const int found = level_in(cell, h);
            if (found < 0) continue;
            const auto level = static_cast<std::uint8_t>(found);
            relax(at_place, first_[cell] + level, GridNode{cell, level}, c + dx, r + dz,
                  g + diagonal_cost, reached_walking);
        }
        if (by_from_.empty()) return;
        auto it = std::lower_bound(
            by_from_.begin(), by_from_.end(), at_place,
            [&](std::uint32_t i, std::uint32_t v) { return grid_.place(edges_[i].from) < v; });
        for (; it != by_from_.end() && grid_.place(edges_[*it].from) == at_place; ++it) {
            const LinkEdge& edge = edges_[*it];
            const std::uint64_t sum = std::uint64_t{g} + edge.cost;
            const auto cost = static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, UINT32_MAX));
            relax(at_place, grid_.place(edge.to), edge.to,
                  static_cast<std::int32_t>(edge.to.cell % width_),
                  static_cast<std::int32_t>(edge.to.cell / width_), cost,
                  static_cast<std::int32_t>(edge.link));
        }
    }

    // Walks backwards from the goal over every place that can reach it; true when the walk
    // ends without meeting the start and within the visit limit. Its visited set is its own, so
    // the order of the walk decides nothing, and it takes the places nearest the start first. A
    // place the search has reached is one the start reaches, so meeting one ends the walk as
    // meeting the start would.
    bool goal_unreachable() {
        const std::uint32_t mark = s_.generation;
        std::vector<std::uint32_t> by_to(edges_.size());
        for (std::uint32_t i = 0; i < by_to.size(); ++i) by_to[i] = i;
        std::stable_sort(by_to.begin(), by_to.end(), [&](std::uint32_t a, std::uint32_t b) {
            return grid_.place(edges_[a].to) < grid_.place(edges_[b].to);
        });
        const auto start_c = static_cast<std::int32_t>(start_.cell % width_);
        const auto start_r = static_cast<std::int32_t>(start_.cell / width_);
        // Waiting places as (distance to the start, cell, level), the nearest on top.
        std::vector<std::uint64_t>& waiting = s_.waiting;
        auto wait = [&](GridNode n) {
            const auto c = static_cast<std::int32_t>(n.cell % width_);
            const auto r = static_cast<std::int32_t>(n.cell / width_);
            const auto dc = static_cast<std::uint64_t>(std::abs(c - start_c));
            const auto dr = static_cast<std::uint64_t>(std::abs(r - start_r));
            waiting.push_back(((10 * std::max(dc, dr) + 4 * std::min(dc, dr)) << 32) |
                              (std::uint64_t{n.cell} << 8) | n.level);
            std::push_heap(waiting.begin(), waiting.end(), std::greater<>{});
        };
        std::size_t visited = 1;
        s_.region[grid_.place(goal_)] = mark;
        waiting.clear();
        wait(goal_);
        // False when the walk meets the start's region or grows past the limit.
        auto reach = [&](GridNode pred) {
            const std::uint32_t place = grid_.place(pred);
            if (pred == start_ || s_.records[place].stamp == mark) return false;
            std::uint32_t& seen = s_.region[place];
            if (seen == mark) return true;
            seen = mark;
            if (++visited > region_limit) return false;
            wait(pred);
            return true;
        };
        while (!waiting.empty()) {
            std::pop_heap(waiting.begin(), waiting.end(), std::greater<>{});
            const GridNode v{static_cast<std::uint32_t>(waiting.back() >> 8 & 0xffffff),
                             static_cast<std::uint8_t>(waiting.back())};
            waiting.pop_back();
            const std::uint32_t v_place = first_[v.cell] + v.level;
            const float h = heights_[v_place];
            const bool v_single = first_[v.cell + 1] - first_[v.cell] == 1;
            const auto c = static_cast<std::int32_t>(v.cell % width_);
            const auto r = static_cast<std::int32_t>(v.cell / width_);
            for (std::size_t d = 0; d < directions.size(); ++d) {
                const auto [dx, dz] = directions[d];
                if (!inside(c + dx, r + dz)) continue;
                const std::uint32_t n = cell_of(c + dx, r + dz);
                for (std::uint32_t p = first_[n]; p < first_[n + 1]; ++p) {
                    const float hl = heights_[p];
                    if (!(std::fabs(hl - h) <= 0.5f)) continue;
                    // With one level, V's cell answers it for any height within 0.5 m of H.
                    if (!v_single && level_in(v.cell, hl) != v.level) continue;
                    if (d >= 4 &&
                        (level_in(cell_of(c + dx, r), hl) < 0 || level_in(cell_of(c, r + dz), hl) < 0))
                        continue;
                    if (!reach(GridNode{n, static_cast<std::uint8_t>(p - first_[n])}))
                        return false;
                }
            }
            if (by_to.empty()) continue;
            auto it = std::lower_bound(by_to.begin(), by_to.end(), v_place,
                                       [&](std::uint32_t i, std::uint32_t value) {
                                           return grid_.place(edges_[i].to) < value;
                                       });
            for (; it != by_to.end() && grid_.place(edges_[*it].to) == v_place; ++it) {
                if (!reach(edges_[*it].from)) return false;
            }
        }
        return true;
    }

    // The node of a place index: the cell whose range of places holds it.
    GridNode node_of(std::uint32_t place) const {
        const std::span<const std::uint32_t> starts = grid_.cell_starts();
        const auto cell =
            static_cast<std::uint32_t>(std::upper_bound(starts.begin(), starts.end(), place) -
                                       starts.begin() - 1);
        return GridNode{cell, static_cast<std::uint8_t>(place - starts[cell])};
    }

    std::vector<PathNode> rebuild() {
        std::vector<PathNode> path;
        GridNode at = goal_;
        while (true) {
            const Parent& r = s_.parents[grid_.place(at)];
            if (r.how == reached_start) {
                path.push_back(PathNode{at, std::nullopt});
                break;
            }
            path.push_back(PathNode{
                at, r.how >= 0 ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(r.how))
                               : std::nullopt});
            at = node_of(r.place);
        }
        std::reverse(path.begin(), path.end());
        return path;
    }

    const NavGrid& grid_;
    const std::uint32_t* first_;
    const float* heights_;
    GridNode start_;
    GridNode goal_;
    Scratch& s_;
    Reached* records_ = nullptr;
    Parent* parents_ = nullptr;
    std::uint32_t generation_ = 0;
    std::uint32_t width_;
    std::uint32_t depth_;
    std::int32_t goal_c_;
    std::int32_t goal_r_;
    std::vector<LinkEdge> edges_;
    std::vector<std::uint32_t> by_from_;
};

}  // namespace

std::uint32_t grid_estimate(const NavGrid& grid, std::uint32_t from_cell, std::uint32_t to_cell) {
    const std::uint64_t w = std::max<std::uint64_t>(grid.width(), 1);
    const auto dc = static_cast<std::uint64_t>(
        std::llabs(static_cast<long long>(from_cell % w) - static_cast<long long>(to_cell % w)));
    const auto dr = static_cast<std::uint64_t>(
        std::llabs(static_cast<long long>(from_cell / w) - static_cast<long long>(to_cell / w)));
    return static_cast<std::uint32_t>(10 * std::max(dc, dr) + 4 * std::min(dc, dr));
}

std::optional<std::vector<PathNode>> search_grid(const NavGrid& grid, GridNode start, GridNode goal,
                                                 std::span<const LinkEdge> edges) {
    if (!valid_node(grid, start) || !valid_node(grid, goal)) return std::nullopt;
    return Search(grid, start, goal, edges).run();
}

}  // namespace morva::nav
