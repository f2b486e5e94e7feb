#include "morva/morva-nav/search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "lib/base/assert.h"
#include "morva/morva-nav/nav_numbers.h"
#include "morva/morva-nav/open_set.h"

namespace morva::nav {

namespace {

// The region check's moment, and the most places it visits before it gives up.
constexpr std::uint32_t region_check_at = 250;
constexpr std::size_t region_limit = 4000;

constexpr std::uint32_t straight_cost = 10;
constexpr std::uint32_t diagonal_cost = 14;

// The direction that undoes each of `step_directions`.
constexpr std::array<std::size_t, 8> opposite = {1, 0, 3, 2, 7, 6, 5, 4};

// How a place was reached, as one number: the start; a walking step in direction d from the
// parent place p, d × 2^24 + p (a grid has fewer than 2^24 places: 800 × 800 cells of at most 16
// levels); or over the link edge of position i among the search's edges, `over_link` + i. The
// expansion of a place then needs no lookup of its level.
constexpr std::uint32_t reached_start = 0xffffffff;
constexpr std::uint32_t over_link = 0x80000000;

// A reached place: its stamp and cost as one number (stamp × 2^32 + g), valid only when the
// stamp is the search's own, its cell's row × 2^16 + column and how it was reached. One record is
// one read and one write for a relaxation, and a taken entry finds its column and row in it
// without a division.
struct Reached {
    std::uint64_t stamped_g = 0;
    std::uint32_t spot = 0;
    std::uint32_t via = reached_start;

    std::uint32_t stamp() const { return static_cast<std::uint32_t>(stamped_g >> 32); }
    std::uint32_t g() const { return static_cast<std::uint32_t>(stamped_g); }
};

// Whether a record holds a way of this search's as cheap as g or cheaper: a record of an earlier
// search has a lower stamp, so its difference wraps past every g.
inline bool holds_as_cheap(const Reached& rec, std::uint64_t stamp_base, std::uint32_t g) {
    return rec.stamped_g - stamp_base <= g;
}

using detail::OpenEntry;

// The places waiting in the goal-region walk, nearest to the start first: one list per distance
// (distances are sums of 10s and 14s, so even), the least list with places followed as pushes go
// below it; within a distance the last pushed leaves first. Unlike a heap it takes no branch
// that depends on the numbers it orders.
class NearestFirst {
  public:
    void reset(std::uint32_t max_distance) {
        for (std::size_t i = low_; i <= high_ && i < lists_.size(); ++i) lists_[i].clear();
        if (lists_.size() < max_distance / 2 + 1) lists_.resize(max_distance / 2 + 1);
        least_ = lists_.size();
        low_ = lists_.size();
        high_ = 0;
        size_ = 0;
    }

    bool empty() const { return size_ == 0; }

    void push(std::uint32_t distance, std::uint64_t item) {
        const std::size_t i = distance / 2;
        lists_[i].push_back(item);
        least_ = std::min(least_, i);
        low_ = std::min(low_, i);
        high_ = std::max(high_, i);
        ++size_;
    }

    /// The nearest place's item, removed; the queue must not be empty.
    std::uint64_t pop() {
        TOVLEN_ASSERT(size_ > 0, "pop is called on a queue with items");
        while (lists_[least_].empty()) ++least_;
        const std::uint64_t item = lists_[least_].back();
        lists_[least_].pop_back();
        --size_;
        return item;
    }

  private:
    std::vector<std::vector<std::uint64_t>> lists_;
    std::size_t least_ = 0;
    // The lists pushed to since the last reset.
    std::size_t low_ = 0;
    std::size_t high_ = 0;
    std::size_t size_ = 0;
};

// Per-thread search memory, one record and one region mark per place of the grid searched
// last, reused through a generation stamp so a search touches only the places it reaches. It
// carries nothing from one call to the next: a stamp that is not the call's own reads as absent.
struct Scratch {
    std::vector<Reached> records;
    std::vector<std::uint32_t> region;
    std::uint32_t generation = 0;
    detail::OpenSet open;
    NearestFirst waiting;
    // The search's valid link edges, their positions by from place and by to place.
    std::vector<LinkEdge> edges;
    std::vector<std::uint32_t> by_from;
    std::vector<std::uint32_t> by_to;

    void reserve(std::size_t places) {
        if (records.size() < places) {
            records.resize(places);
            region.resize(places);
        }
    }

    void begin(std::size_t places) {
        reserve(places);
        if (++generation == 0) {
            std::fill(records.begin(), records.end(), Reached{});
            std::fill(region.begin(), region.end(), 0);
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

class Search {
  public:
    Search(const NavGrid& grid, GridNode start, GridNode goal, std::span<const LinkEdge> edges)
        : grid_(grid),
          first_(grid.cell_starts().data()),
          steps_(grid.all_steps().data()),
          start_(start),
          goal_(goal),
          s_(scratch()),
          width_(static_cast<std::uint32_t>(grid.width())),
          depth_(static_cast<std::uint32_t>(grid.depth())),
          goal_c_(static_cast<std::int32_t>(goal.cell % width_)),
          goal_r_(static_cast<std::int32_t>(goal.cell / width_)),
          edges_(s_.edges),
          by_from_(s_.by_from) {
        for (std::size_t d = 0; d < 8; ++d) {
            const auto [dx, dz] = step_directions[d];
            offsets_[d] = static_cast<std::uint32_t>(dz * static_cast<std::int64_t>(width_) + dx);
        }
        edges_.clear();
        for (std::uint32_t i = 0; i < edges.size(); ++i) {
            if (valid_node(grid, edges[i].from) && valid_node(grid, edges[i].to))
                edges_.push_back(edges[i]);
        }
        by_from_.resize(edges_.size());
        for (std::uint32_t i = 0; i < by_from_.size(); ++i) by_from_[i] = i;
        // List order among edges from one place; a stable sort would take a buffer each search.
        std::sort(by_from_.begin(), by_from_.end(), [&](std::uint32_t a, std::uint32_t b) {
            return std::pair(grid.place(edges_[a].from), a) <
                   std::pair(grid.place(edges_[b].from), b);
        });
        s_.begin(grid.place_count());
        records_ = s_.records.data();
        generation_ = s_.generation;
        stamp_base_ = std::uint64_t{generation_} << 32;
    }

    /// Whether a path was found; it is in `out` (emptied first), which stays empty otherwise.
    bool run(std::vector<PathNode>& out) {
        out.clear();
        const std::uint32_t start_place = grid_.place(start_);
        const std::uint32_t goal_place = grid_.place(goal_);
        const std::uint32_t start_spot = spot_of(start_.cell);
        records_[start_place] = Reached{stamp_base_, start_spot, reached_start};
        push(start_place, static_cast<std::int32_t>(start_spot & 0xffff),
             static_cast<std::int32_t>(start_spot >> 16), 0);
        std::uint32_t expansions = 0;
        detail::OpenSet& open = s_.open;
        while (!open.empty()) {
            const OpenEntry e = open.pop();
            // The record and steps of the place after this one, read well before they are
            // needed: a hint only.
            if (const std::uint32_t next = open.likely_next_place(); next != UINT32_MAX) {
                __builtin_prefetch(records_ + next);
                __builtin_prefetch(steps_ + next);
            }
            if (e.place == goal_place) {
                rebuild(out);
                return true;
            }
            const Reached& rec = records_[e.place];
            if (rec.g() < e.g()) continue;
            if (++expansions > max_expansions) return false;
            if (expansions == region_check_at && goal_unreachable()) return false;
            expand(e.place, rec.spot, e.g());
        }
        return false;
    }

  private:
    std::uint32_t estimate(std::int32_t c, std::int32_t r) const {
        const auto dc = static_cast<std::uint32_t>(std::abs(c - goal_c_));
        const auto dr = static_cast<std::uint32_t>(std::abs(r - goal_r_));
        return 10 * std::max(dc, dr) + 4 * std::min(dc, dr);
    }

    [[gnu::always_inline]] void push(std::uint32_t place, std::int32_t c, std::int32_t r,
                                     std::uint32_t g) {
        s_.open.push(detail::add_saturated(g, estimate(c, r)), g, place);
    }

    void relax(std::uint32_t to_place, std::uint32_t to_cell, std::uint32_t g, std::uint32_t via) {
        Reached& rec = records_[to_place];
        if (holds_as_cheap(rec, stamp_base_, g)) return;
        const std::uint32_t spot = spot_of(to_cell);
        rec = Reached{stamp_base_ | g, spot, via};
        push(to_place, static_cast<std::int32_t>(spot & 0xffff), static_cast<std::int32_t>(spot >> 16),
             g);
    }

    // A cell's row × 2^16 + column.
    std::uint32_t spot_of(std::uint32_t cell) const {
        return ((cell / width_) << 16) | (cell % width_);
    }

    bool inside(std::int32_t c, std::int32_t r) const {
        return c >= 0 && r >= 0 && static_cast<std::uint32_t>(c) < width_ &&
               static_cast<std::uint32_t>(r) < depth_;
    }

    // The neighbours of a place in step order: the grid's steps of the place (straight ones,
    // then diagonals), then its link edges in list order.
    void expand(std::uint32_t at_place, std::uint32_t at_spot, std::uint32_t g) {
        const auto c = static_cast<std::int32_t>(at_spot & 0xffff);
        const auto r = static_cast<std::int32_t>(at_spot >> 16);
        const PlaceSteps& steps = steps_[at_place];
        // The records are read relative to the place's own, by the step's difference.
        Reached* const here = records_ + at_place;
        const std::uint64_t stamp_base = stamp_base_;
        const std::uint32_t g_straight = detail::add_saturated(g, straight_cost);
        const std::uint32_t g_diagonal = detail::add_saturated(g, diagonal_cost);
        // One direction, its numbers known at compile time; the directions in step order.
        auto step = [&]<std::size_t d>(std::integral_constant<std::size_t, d>) {
            const std::int16_t difference = steps[d];
            if (difference == 0) return;
            constexpr int dx = step_directions[d][0];
            constexpr int dz = step_directions[d][1];
            const std::uint32_t next = d < 4 ? g_straight : g_diagonal;
            Reached& rec = here[difference];
            if (holds_as_cheap(rec, stamp_base, next)) return;
            const std::uint32_t place = at_place + static_cast<std::uint32_t>(difference);
            rec = Reached{stamp_base | next,
                          at_spot + (static_cast<std::uint32_t>(dz) << 16) + static_cast<std::uint32_t>(dx),
                          static_cast<std::uint32_t>(d << 24) | at_place};
            push(place, c + dx, r + dz, next);
        };
        [&]<std::size_t... d>(std::index_sequence<d...>) {
            (step(std::integral_constant<std::size_t, d>{}), ...);
        }(std::make_index_sequence<8>{});
        if (by_from_.empty()) return;
        auto it = std::lower_bound(
            by_from_.begin(), by_from_.end(), at_place,
            [&](std::uint32_t i, std::uint32_t v) { return grid_.place(edges_[i].from) < v; });
        for (; it != by_from_.end() && grid_.place(edges_[*it].from) == at_place; ++it) {
            const LinkEdge& edge = edges_[*it];
            relax(grid_.place(edge.to), edge.to.cell, detail::add_saturated(g, edge.cost),
                  over_link | *it);
        }
    }

    // Walks backwards from the goal over every place that can reach it; true when the walk
    // ends without meeting the start and within the visit limit. Its visited set is its own, so
    // the order of the walk decides nothing, and it takes the places nearest the start first. A
    // place the search has reached is one the start reaches, so meeting one ends the walk as
    // meeting the start would. The places one step reaches V from are those of the neighbour
    // cells whose step back toward V lands on V's level.
    bool goal_unreachable() {
        const std::uint32_t mark = generation_;
        std::vector<std::uint32_t>& by_to = s_.by_to;
        by_to.resize(edges_.size());
        for (std::uint32_t i = 0; i < by_to.size(); ++i) by_to[i] = i;
        std::sort(by_to.begin(), by_to.end(), [&](std::uint32_t a, std::uint32_t b) {
            return std::pair(grid_.place(edges_[a].to), a) <
                   std::pair(grid_.place(edges_[b].to), b);
        });
        const auto start_c = static_cast<std::int32_t>(start_.cell % width_);
        const auto start_r = static_cast<std::int32_t>(start_.cell / width_);
        const std::uint32_t start_place = grid_.place(start_);
        std::uint32_t* region = s_.region.data();
        // Waiting places by their distance to the start, each as (place, row × 2^10 + column):
        // a place index fits 24 bits, a row and a column 10 each (800 × 800 cells of at most 16
        // levels).
        NearestFirst& waiting = s_.waiting;
        waiting.reset(10 * std::max(width_, depth_) + 4 * std::min(width_, depth_));
        auto wait = [&](std::uint32_t place, std::int32_t c, std::int32_t r) {
            wait_nearest(waiting, start_c, start_r, place, c, r);
        };
        std::size_t visited = 1;
        region[grid_.place(goal_)] = mark;
        wait(grid_.place(goal_), goal_c_, goal_r_);
        // False when the walk meets the start's region or grows past the limit.
        auto reach = [&](std::uint32_t place, std::int32_t c, std::int32_t r) {
            // A place seen before was neither the start nor reached by the search.
            std::uint32_t& seen = region[place];
            if (seen == mark) return true;
            if (place == start_place || records_[place].stamp() == mark) return false;
            seen = mark;
            if (++visited > region_limit) return false;
            wait(place, c, r);
            return true;
        };
        while (!waiting.empty()) {
            const std::uint64_t top = waiting.pop();
            const auto c = static_cast<std::int32_t>(top & 0x3ff);
            const auto r = static_cast<std::int32_t>(top >> 10 & 0x3ff);
            const std::uint32_t v_cell = static_cast<std::uint32_t>(r) * width_ + static_cast<std::uint32_t>(c);
            const auto v_place = static_cast<std::uint32_t>(top >> 20 & 0xffffff);
            bool open = true;
            // One neighbour cell N = V + direction d: its places whose step back toward V lands
            // on V. Directions in step order.
            auto from = [&]<std::size_t d>(std::integral_constant<std::size_t, d>) {
                constexpr int dx = step_directions[d][0];
                constexpr int dz = step_directions[d][1];
                constexpr std::size_t back = opposite[d];
                if (!open || !inside(c + dx, r + dz)) return;
                const std::uint32_t n = v_cell + static_cast<std::uint32_t>(dz) * width_ +
                                        static_cast<std::uint32_t>(dx);
                for (std::uint32_t p = first_[n]; p < first_[n + 1]; ++p) {
                    if (p + static_cast<std::uint32_t>(steps_[p][back]) != v_place) continue;
                    if (!reach(p, c + dx, r + dz)) {
                        open = false;
                        return;
                    }
                }
            };
            [&]<std::size_t... d>(std::index_sequence<d...>) {
                (from(std::integral_constant<std::size_t, d>{}), ...);
            }(std::make_index_sequence<8>{});
            if (!open) return false;
            if (by_to.empty()) continue;
            auto it = std::lower_bound(by_to.begin(), by_to.end(), v_place,
                                       [&](std::uint32_t i, std::uint32_t value) {
                                           return grid_.place(edges_[i].to) < value;
                                       });
            for (; it != by_to.end() && grid_.place(edges_[*it].to) == v_place; ++it) {
                const std::uint32_t spot = spot_of(edges_[*it].from.cell);
                if (!reach(grid_.place(edges_[*it].from), static_cast<std::int32_t>(spot & 0xffff),
                           static_cast<std::int32_t>(spot >> 16)))
                    return false;
            }
        }
        return true;
    }

    // Most places the walk meets were seen before, so their wait is out of line: its distance is
    // then not worked out ahead for every place met.
    [[gnu::noinline]] static void wait_nearest(NearestFirst& waiting, std::int32_t start_c,
                                               std::int32_t start_r, std::uint32_t place,
                                               std::int32_t c, std::int32_t r) {
        const auto dc = static_cast<std::uint32_t>(std::abs(c - start_c));
        const auto dr = static_cast<std::uint32_t>(std::abs(r - start_r));
        waiting.push(10 * std::max(dc, dr) + 4 * std::min(dc, dr),
                     (std::uint64_t{place} << 20) | (static_cast<std::uint64_t>(r) << 10) |
                         static_cast<std::uint64_t>(c));
    }

    // From the goal back over the recorded ways to the start: a walking step back to the
    // parent place in the cell behind it, a link back to its edge's from node.
    void rebuild(std::vector<PathNode>& path) const {
        GridNode at = goal_;
        while (true) {
            const std::uint32_t via = records_[grid_.place(at)].via;
            if (via == reached_start) {
                path.push_back(PathNode{at, std::nullopt});
                break;
            }
            if (via & over_link) {
                const LinkEdge& edge = edges_[via & ~over_link];
                path.push_back(PathNode{at, edge.link});
                at = edge.from;
                continue;
            }
            path.push_back(PathNode{at, std::nullopt});
            const std::uint32_t cell = at.cell - offsets_[via >> 24];
            at = GridNode{cell, static_cast<std::uint8_t>((via & 0xffffff) - first_[cell])};
        }
        std::reverse(path.begin(), path.end());
    }

    const NavGrid& grid_;
    const std::uint32_t* first_;
    const PlaceSteps* steps_;
    GridNode start_;
    GridNode goal_;
    Scratch& s_;
    Reached* records_ = nullptr;
    std::uint32_t generation_ = 0;
    std::uint64_t stamp_base_ = 0;
    std::uint32_t width_;
    std::uint32_t depth_;
    std::int32_t goal_c_;
    std::int32_t goal_r_;
    // The cell index step of each direction (wrapping unsigned arithmetic).
    std::array<std::uint32_t, 8> offsets_{};
    std::vector<LinkEdge>& edges_;
    std::vector<std::uint32_t>& by_from_;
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

bool search_grid_into(const NavGrid& grid, GridNode start, GridNode goal,
                      std::span<const LinkEdge> edges, std::vector<PathNode>& out) {
    out.clear();
    if (!valid_node(grid, start) || !valid_node(grid, goal)) return false;
    return Search(grid, start, goal, edges).run(out);
}

void reserve_search_room(const NavGrid& grid) { scratch().reserve(grid.place_count()); }

std::optional<std::vector<PathNode>> search_grid(const NavGrid& grid, GridNode start, GridNode goal,
                                                 std::span<const LinkEdge> edges) {
    std::vector<PathNode> path;
    if (!search_grid_into(grid, start, goal, edges, path)) return std::nullopt;
    return path;
}

}  // namespace morva::nav
