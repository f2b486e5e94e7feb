#include "morva/morva-nav/search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "morva/morva-nav/nav_numbers.h"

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

struct Record {
    std::uint32_t stamp = 0;
    std::uint32_t g = 0;
    std::uint32_t parent_cell = 0;
    std::int32_t how = reached_walking;
    std::uint8_t parent_level = 0;
    std::uint32_t region_stamp = 0;
};

struct Entry {
    Entry(std::uint32_t f, std::uint32_t g, std::uint32_t cell, std::uint8_t level)
        : cost((std::uint64_t{f} << 32) | g), place((std::uint64_t{cell} << 8) | level) {}
    std::uint32_t g() const { return static_cast<std::uint32_t>(cost); }
    std::uint32_t cell() const { return static_cast<std::uint32_t>(place >> 8); }
    std::uint8_t level() const { return static_cast<std::uint8_t>(place); }
    // (f, g) and (cell, level) packed so that their integer order is the tuple order.
    std::uint64_t cost;
    std::uint64_t place;
};

// The least entry leaves the heap first, by (f, g, cell, level).
bool later(const Entry& a, const Entry& b) {
    return a.cost != b.cost ? a.cost > b.cost : a.place > b.place;
}

// Per-thread search memory, one record per place of the grid searched last, reused through a
// generation stamp so a search touches only the places it reaches. It carries nothing from one
// call to the next: a record whose stamp is not the call's own reads as absent.
struct Scratch {
    std::vector<Record> records;
    std::uint32_t generation = 0;
    std::vector<Entry> open;

    void begin(std::size_t places) {
        if (records.size() < places) records.resize(places);
        if (++generation == 0) {
            std::fill(records.begin(), records.end(), Record{});
            generation = 1;
        }
        open.clear();
    }
};

Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

bool valid_node(const NavGrid& grid, GridNode n) {
    return n.cell < grid.cell_count() && n.level < grid.heights(n.cell).size();
}

struct Cursor {
    std::int64_t c, r;
};

class Search {
  public:
    Search(const NavGrid& grid, GridNode start, GridNode goal, std::span<const LinkEdge> edges)
        : grid_(grid),
          start_(start),
          goal_(goal),
          s_(scratch()),
          width_(static_cast<std::int64_t>(grid.width())),
          depth_(static_cast<std::int64_t>(grid.depth())),
          goal_c_(goal.cell % width_),
          goal_r_(goal.cell / width_) {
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
    }

    std::optional<std::vector<PathNode>> run() {
        Record& first = record(start_);
        first = Record{s_.generation, 0, start_.cell, reached_start, start_.level, 0};
        push(start_, 0);
        std::uint32_t expansions = 0;
        while (!s_.open.empty()) {
            std::pop_heap(s_.open.begin(), s_.open.end(), later);
            const Entry e = s_.open.back();
            s_.open.pop_back();
            const GridNode at{e.cell(), e.level()};
            if (at == goal_) return rebuild();
            if (record(at).g < e.g()) continue;
            if (++expansions > max_expansions) return std::nullopt;
            if (expansions == region_check_at && goal_unreachable()) return std::nullopt;
            expand(at, e.g());
        }
        return std::nullopt;
    }

  private:
    Record& record(GridNode n) { return s_.records[grid_.place(n)]; }

    std::uint32_t estimate(std::uint32_t cell) const {
        const std::int64_t dc = std::llabs(static_cast<std::int64_t>(cell) % width_ - goal_c_);
        const std::int64_t dr = std::llabs(static_cast<std::int64_t>(cell) / width_ - goal_r_);
        return static_cast<std::uint32_t>(10 * std::max(dc, dr) + 4 * std::min(dc, dr));
    }

    void push(GridNode n, std::uint32_t g) {
        s_.open.push_back(Entry{g + estimate(n.cell), g, n.cell, n.level});
        std::push_heap(s_.open.begin(), s_.open.end(), later);
    }

    void relax(GridNode from, GridNode to, std::uint32_t g, std::int32_t how) {
        Record& r = record(to);
        if (r.stamp == s_.generation && r.g <= g) return;
        const std::uint32_t region = r.stamp == s_.generation ? r.region_stamp : 0;
        r = Record{s_.generation, g, from.cell, how, from.level, region};
        push(to, g);
    }

    Cursor cursor(std::uint32_t cell) const {
        return {static_cast<std::int64_t>(cell % grid_.width()),
                static_cast<std::int64_t>(cell / grid_.width())};
    }

    std::optional<std::uint32_t> cell_of(std::int64_t c, std::int64_t r) const {
        if (c < 0 || r < 0 || static_cast<std::uint64_t>(c) >= grid_.width() ||
            static_cast<std::uint64_t>(r) >= grid_.depth())
            return std::nullopt;
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(r) * grid_.width() +
                                          static_cast<std::uint64_t>(c));
    }

    std::optional<std::uint8_t> level_at(std::int64_t c, std::int64_t r, float height) const {
        const std::optional<std::uint32_t> cell = cell_of(c, r);
        if (!cell) return std::nullopt;
        return level_near(grid_, *cell, height);
    }

    // The level near `height` of the cell at (c, r), or -1 outside the grid or without one.
    int level_at_fast(std::int64_t c, std::int64_t r, float height) const {
        if (c < 0 || r < 0 || c >= width_ || r >= depth_) return -1;
        return detail::level_near_in(grid_.heights(static_cast<std::size_t>(r * width_ + c)),
                                     height);
    }

    void expand(GridNode at, std::uint32_t g) {
        const float h = grid_.heights(at.cell)[at.level];
        const std::int64_t c = at.cell % width_;
        const std::int64_t r = at.cell / width_;
        // The straight neighbours first; each diagonal needs the two straight cells beside it.
        int straight[4];
        for (std::size_t d = 0; d < 4; ++d) {
            const auto [dx, dz] = directions[d];
            straight[d] = level_at_fast(c + dx, r + dz, h);
            if (straight[d] < 0) continue;
            const auto cell = static_cast<std::uint32_t>((r + dz) * width_ + c + dx);
            relax(at, GridNode{cell, static_cast<std::uint8_t>(straight[d])}, g + straight_cost,
                  reached_walking);
        }
        // (+1, +1) needs +x and +z, (+1, -1) +x and -z, (-1, +1) -x and +z, (-1, -1) -x and -z.
        constexpr int beside[4][2] = {{0, 2}, {0, 3}, {1, 2}, {1, 3}};
        for (std::size_t d = 4; d < 8; ++d) {
            if (straight[beside[d - 4][0]] < 0 || straight[beside[d - 4][1]] < 0) continue;
            const auto [dx, dz] = directions[d];
            const int level = level_at_fast(c + dx, r + dz, h);
            if (level < 0) continue;
            const auto cell = static_cast<std::uint32_t>((r + dz) * width_ + c + dx);
            relax(at, GridNode{cell, static_cast<std::uint8_t>(level)}, g + diagonal_cost,
                  reached_walking);
        }
        if (by_from_.empty()) return;
        const std::uint32_t place = grid_.place(at);
        auto it = std::lower_bound(
            by_from_.begin(), by_from_.end(), place,
            [&](std::uint32_t i, std::uint32_t v) { return grid_.place(edges_[i].from) < v; });
        for (; it != by_from_.end() && grid_.place(edges_[*it].from) == place; ++it) {
            const LinkEdge& edge = edges_[*it];
            const std::uint64_t sum = std::uint64_t{g} + edge.cost;
            const auto cost = static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, UINT32_MAX));
            relax(at, edge.to, cost, static_cast<std::int32_t>(edge.link));
        }
    }

    // Walks backwards from the goal over every place that can reach it; true when the walk
    // ends without meeting the start and within the visit limit.
    bool goal_unreachable() {
        const std::uint32_t mark = s_.generation;
        std::vector<std::uint32_t> by_to(edges_.size());
        for (std::uint32_t i = 0; i < by_to.size(); ++i) by_to[i] = i;
        std::stable_sort(by_to.begin(), by_to.end(), [&](std::uint32_t a, std::uint32_t b) {
            return grid_.place(edges_[a].to) < grid_.place(edges_[b].to);
        });
        std::size_t visited = 0;
        // A record visited by the region walk carries the mark; records the search has not
        // reached are claimed with an infinite g so the search still treats them as new.
        auto visit = [&](GridNode n) {
            Record& r = record(n);
            if (r.stamp != mark) r = Record{mark, UINT32_MAX, 0, reached_walking, 0, 0};
            if (r.region_stamp == mark) return false;
            r.region_stamp = mark;
            ++visited;
            return true;
        };
        std::vector<GridNode> stack{goal_};
        std::vector<GridNode> preds;
        visit(goal_);
        while (!stack.empty()) {
            const GridNode v = stack.back();
            stack.pop_back();
            const float h = grid_.heights(v.cell)[v.level];
            const std::int64_t c = v.cell % width_;
            const std::int64_t r = v.cell / width_;
            preds.clear();
            for (std::size_t d = 0; d < directions.size(); ++d) {
                const auto [dx, dz] = directions[d];
                if (c + dx < 0 || r + dz < 0 || c + dx >= width_ || r + dz >= depth_) continue;
                const auto n = static_cast<std::uint32_t>((r + dz) * width_ + c + dx);
                const std::span<const float> hs = grid_.heights(n);
                for (std::size_t l = 0; l < hs.size(); ++l) {
                    if (!(std::fabs(hs[l] - h) <= 0.5f)) continue;
                    if (detail::level_near_in(grid_.heights(v.cell), hs[l]) != v.level) continue;
                    if (d >= 4 && (level_at_fast(c + dx, r, hs[l]) < 0 ||
                                   level_at_fast(c, r + dz, hs[l]) < 0))
                        continue;
                    preds.push_back(GridNode{n, static_cast<std::uint8_t>(l)});
                }
            }
            if (!by_to.empty()) {
                const std::uint32_t place = grid_.place(v);
                auto it = std::lower_bound(by_to.begin(), by_to.end(), place,
                                           [&](std::uint32_t i, std::uint32_t value) {
                                               return grid_.place(edges_[i].to) < value;
                                           });
                for (; it != by_to.end() && grid_.place(edges_[*it].to) == place; ++it)
                    preds.push_back(edges_[*it].from);
            }
            for (const GridNode& pred : preds) {
                if (pred == start_) return false;
                if (!visit(pred)) continue;
                if (visited > region_limit) return false;
                stack.push_back(pred);
            }
        }
        return true;
    }

    std::vector<PathNode> rebuild() {
        std::vector<PathNode> path;
        GridNode at = goal_;
        while (true) {
            const Record& r = record(at);
            if (r.how == reached_start) {
                path.push_back(PathNode{at, std::nullopt});
                break;
            }
            path.push_back(PathNode{
                at, r.how >= 0 ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(r.how))
                               : std::nullopt});
            at = GridNode{r.parent_cell, r.parent_level};
        }
        std::reverse(path.begin(), path.end());
        return path;
    }

    const NavGrid& grid_;
    GridNode start_;
    GridNode goal_;
    Scratch& s_;
    std::int64_t width_;
    std::int64_t depth_;
    std::int64_t goal_c_;
    std::int64_t goal_r_;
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
