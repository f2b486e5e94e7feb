/*
 * Pulls the members of a party onto one team while team sizes stay close to an even deal.
 * pick_join_team decides for a single joiner from team counts, while keep_parties_together reworks
 * a whole deal that has already been made. In that deal a player is a position, an index shared by
 * the party ids and the assignment. Each party is tried on a copy of the assignment, first by
 * swapping seats and then by plain moves within the bounds, and the copy replaces the assignment
 * once the whole party fits.
 */
#include "morva/morva-blocks/blocks/teams/live/parties.h"

#include <algorithm>

#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/seats.h"

namespace morva::blocks {

namespace {

struct Bounds {
    std::size_t low = 0;
    std::size_t high = 0;
};

// How far a team may move from an even deal of n players onto k teams.
Bounds balance_bounds(std::size_t n, std::size_t k) {
    // The bounds are floor(n/k) - 1, held at 0 so the unsigned value can't wrap, and ceil(n/k) +
    // 1. With 5 players on 2 teams they are 1 and 4.
    const std::size_t even = n / k;
    return {even > 0 ? even - 1 : 0, (n + k - 1) / k + 1};
}

std::vector<std::size_t> team_sizes(std::span<const std::size_t> assignment, std::size_t k) {
    std::vector<std::size_t> sizes(k, 0);
    for (std::size_t team : assignment) {
        if (team < k) ++sizes[team];
    }
    return sizes;
}

bool handled(std::span<const std::uint64_t> done, std::uint64_t party) {
    return std::find(done.begin(), done.end(), party) != done.end();
}

// The team holding most of the party's members; ties go to the first member's team when it is
// among them, else to the highest index.
std::size_t target_team(std::span<const std::size_t> members,
                        std::span<const std::size_t> assignment, std::size_t k) {
    // Indexes by team without a range check, so each index must be below k and the party must have
    // a member.
    std::vector<std::size_t> held(k, 0);
    for (std::size_t m : members) ++held[assignment[m]];
    const std::size_t most = *std::max_element(held.begin(), held.end());
    const std::size_t first = assignment[members.front()];
    if (held[first] == most) return first;
    for (std::size_t t = k; t-- > 0;) {
        if (held[t] == most) return t;
    }
    return first;
}

// `copy` refers to the trial assignment, so the test sees the moves already made for earlier
// members. `done` already holds the party being placed.
struct SeatTest {
    std::span<const std::optional<std::uint64_t>> parties;
    std::span<const std::uint64_t> done;
    const std::vector<std::size_t>& copy;
};

// Whether the player at `position` may swap onto the member's current team `from`, leaving its
// seat on `to`: only a player outside any placed party, moving towards its own friends.
bool can_take_party_seat(const SeatTest& s, std::size_t position, std::size_t from,
                         std::size_t to) {
    if (s.copy[position] != to) return false;
    const auto& party = s.parties[position];
    if (!party) return true;
    const auto group = party_group(s.parties, position);
    if (group.size() == 1) return true;
    // This also refuses members of the party being placed, which would otherwise be swapped off
    // the team they are gathering on.
    if (handled(s.done, *party)) return false;
    return std::any_of(group.begin(), group.end(),
                       [&](std::size_t m) { return s.copy[m] == from; });
}

std::optional<std::size_t> swap_partner(const SeatTest& s, std::size_t member, std::size_t from,
                                        std::size_t to) {
    std::optional<std::size_t> best;
    std::size_t best_gap = 0;
    for (std::size_t p = 0; p < s.copy.size(); ++p) {
        if (!can_take_party_seat(s, p, from, to)) continue;
        const std::size_t gap = p > member ? p - member : member - p;
        // The strict comparison keeps the lower position when two candidates are equally near.
        if (!best || gap < best_gap) {
            best = p;
            best_gap = gap;
        }
    }
    return best;
}

}  // namespace

std::vector<std::size_t> party_group(std::span<const std::optional<std::uint64_t>> parties,
                                     std::size_t position) {
    if (position >= parties.size() || !parties[position]) return {position};
    std::vector<std::size_t> group;
    for (std::size_t p = 0; p < parties.size(); ++p) {
        if (parties[p] == parties[position]) group.push_back(p);
    }
    return group;
}

std::vector<ScriptId> party_mates(const world::World& world, ScriptId player,
                                  std::span<const ScriptId> ids) {
    const auto party = world::player_party(world, player);
    std::vector<ScriptId> mates;
    if (!party) return mates;
    for (ScriptId id : ids) {
        if (id != player && world::player_party(world, id) == party) mates.push_back(id);
    }
    return mates;
}

PartyIds party_ids_of(const world::World& world, std::span<const ScriptId> players) {
    PartyIds parties;
    parties.reserve(players.size());
    for (ScriptId id : players) parties.push_back(world::player_party(world, id));
    return parties;
}

std::size_t pick_join_team(std::span<const std::size_t> counts,
                           std::span<const std::size_t> mate_teams, std::size_t smallest) {
    const std::size_t k = counts.size();
    if (k <= 1 || mate_teams.empty()) return smallest;
    // Starts at 1 to count the joiner, who is not in `counts`.
    std::size_t t = 1;
    for (std::size_t c : counts) t += c;
    const std::size_t even = t / k;
    const std::size_t extra = t % k > 0 ? 1 : 0;
    std::vector<std::size_t> held(k, 0);
    for (std::size_t team : mate_teams) {
        if (team < k) ++held[team];
    }
    std::size_t party = 0;
    for (std::size_t i = 1; i < k; ++i) {
        // Most mates wins, then the smaller team, then the higher index, since `<=` lets a later
        // equal team take over.
        if (held[i] > held[party] || (held[i] == held[party] && counts[i] <= counts[party])) {
            party = i;
        }
    }
    // The limit is ceil(t/k) + 1. Counts of 3 and 2 give t = 6 and a limit of 4, so a team of 3
    // still takes the joiner and a team of 4 does not.
    if (counts[party] >= even + 1 + extra) return smallest;
    const std::size_t floor = even > 0 ? even - 1 : 0;
    // Joining the party's team leaves the others as they are, so one already below the floor sends
    // the joiner to the fallback.
    for (std::size_t i = 0; i < k; ++i) {
        if (i != party && counts[i] < floor) return smallest;
    }
    return party;
}

void keep_parties_together(std::span<const std::optional<std::uint64_t>> parties,
                           std::vector<std::size_t>& assignment, std::size_t k) {
    if (k < 2 || parties.size() != assignment.size()) return;
    // Later steps use these values as indexes into vectors of k entries.
    for (std::size_t& team : assignment) team = std::min(team, k - 1);
    const Bounds bounds = balance_bounds(assignment.size(), k);
    std::vector<std::uint64_t> done;
    for (std::size_t pos = 0; pos < parties.size(); ++pos) {
        if (!parties[pos] || handled(done, *parties[pos])) continue;
        // Marked before any move, so later positions of this party are skipped. A party that can't
        // be united stays marked too, and its members are not taken as partners afterwards.
        done.push_back(*parties[pos]);
        const auto members = party_group(parties, pos);
        if (members.size() == 1) continue;
        const std::size_t target = target_team(members, assignment, k);
        std::vector<std::size_t> copy = assignment;
        bool together = true;
        for (std::size_t m : members) {
            const std::size_t from = copy[m];
            if (from == target) continue;
            const SeatTest test{parties, done, copy};
            // A swap is tried first because it leaves every team's size unchanged.
            if (auto partner = swap_partner(test, m, from, target)) {
                copy[*partner] = from;
                copy[m] = target;
                continue;
            }
            const auto sizes = team_sizes(copy, k);
            // Both checks look at sizes before the move. With 4 players dealt 2 and 2, the bounds
            // are 1 and 3, so one move to 3 and 1 passes and a second would not.
            if (sizes[target] < bounds.high && sizes[from] > bounds.low) {
                copy[m] = target;
                continue;
            }
            together = false;
            break;
        }
        // All or nothing: if one member finds no place, the moves made for the others are dropped
        // with the copy.
        if (together) assignment = std::move(copy);
    }
}

}  // namespace morva::blocks
