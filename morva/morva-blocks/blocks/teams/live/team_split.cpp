/*
 * Deals a list of players onto teams in two ways. split_call reads the side rules, turns them into
 * seat numbers with split_seats, shuffles the distinct players and hands them out from the front,
 * side by side. balance_teams uses no random draw: it deals in turn and then lets
 * keep_parties_together adjust the result. Both work out the full deal first and then apply it
 * through set_team, so the speed and event rules hold here too.
 */
#include "morva/morva-blocks/blocks/teams/live/team_split.h"

#include <fmt/format.h>

#include <algorithm>

#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/teams/live/parties.h"
#include "morva/morva-blocks/blocks/teams/live/seeded_draw.h"
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/spectating.h"

namespace morva::blocks {

namespace {

// Reads args[list][at] and gives null when the argument is no list or the list is too short, so a
// missing entry reads as a rule that is not set.
const Value* list_entry(std::span<const Value> args, std::size_t list, std::size_t at) {
    const Value* value = item_at(args, list);
    const ValueList* items = value ? value->as_list() : nullptr;
    return items && at < items->size() ? &(*items)[at] : nullptr;
}

std::optional<std::int64_t> int_entry(std::span<const Value> args, std::size_t list,
                                      std::size_t at) {
    const Value* v = list_entry(args, list, at);
    if (!v) return std::nullopt;
    if (const auto* i = v->as_int()) return *i;
    return std::nullopt;
}

// A value below `low` means not set, which is how a caller passes -1 for a rule it doesn't use. It
// also keeps negatives out of the unsigned cast.
std::optional<std::size_t> at_least(std::optional<std::int64_t> v, std::int64_t low) {
    if (!v || *v < low) return std::nullopt;
    return static_cast<std::size_t>(*v);
}

std::expected<std::vector<SplitSide>, std::string> read_sides(const world::World& world,
                                                              std::span<const Value> args) {
    const Value* teams = item_at(args, 1);
    const ValueList* list = teams ? teams->as_list() : nullptr;
    if (args.size() < 2 || !list || list->empty()) {
        return std::unexpected(std::string("teams.split: needs at least one side"));
    }
    const auto& names = team_names(world);
    std::vector<SplitSide> sides;
    for (std::size_t i = 0; i < list->size(); ++i) {
        SplitSide side;
        side.team = std::string(text_of(&(*list)[i]));
        if (std::find(names.begin(), names.end(), side.team) == names.end()) {
            return std::unexpected(
                fmt::format("teams.split: {} is not one of the teams", base::quoted(side.team)));
        }
        // Sides must be distinct, since the answer gives only a team name per player.
        for (const SplitSide& earlier : sides) {
            if (earlier.team == side.team) {
                return std::unexpected(
                    fmt::format("teams.split: {} is listed twice", base::quoted(side.team)));
            }
        }
        side.count = at_least(int_entry(args, 2, i), 0);
        // The lower limit of 1 keeps zero out of the division in split_seats.
        side.per = at_least(int_entry(args, 3, i), 1);
        side.min = at_least(int_entry(args, 4, i), 1).value_or(0);
        // Zero is a real maximum here and gives the side no seats.
        side.max = at_least(int_entry(args, 5, i), 0);
        side.humans = bool_of(list_entry(args, 6, i));
        sides.push_back(std::move(side));
    }
    return sides;
}

std::size_t fit_seats(const SplitSide& side, std::size_t wish, std::size_t rest) {
    // The order settles conflicts: `max` overrules `min`, and the players left overrule both. A
    // wish of 3 with max 2 gives 2; min 5 with 3 players left gives 3.
    std::size_t seats = std::max(wish, side.min);
    if (side.max) seats = std::min(seats, *side.max);
    return std::min(seats, rest);
}

void shuffle(world::World& world, std::vector<ScriptId>& players) {
    // Also keeps size() - 1 from wrapping on an empty list.
    if (players.size() < 2) return;
    // Fisher-Yates from the back: position j swaps with one of 0 to j, itself included. This takes
    // one draw per step, size - 1 in all, so the number of players decides how far the world's
    // random numbers advance.
    for (std::size_t j = players.size() - 1; j >= 1; --j) {
        std::swap(players[j], players[draw_index(world, j + 1)]);
    }
}

}  // namespace

std::vector<std::size_t> split_seats(std::span<const SplitSide> sides, std::size_t n) {
    std::vector<std::size_t> seats(sides.size(), 0);
    std::size_t rest = n;
    std::size_t even_sides = 0;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const SplitSide& side = sides[i];
        // Sides without `count` or `per` share what the others leave, so they wait for the second
        // pass wherever they stand in the list.
        if (!side.count && !side.per) {
            ++even_sides;
            continue;
        }
        // `per` divides all n players, not those left: 9 players at one per 4 wish for 2 seats.
        const std::size_t wish = side.count ? *side.count : n / *side.per;
        seats[i] = fit_seats(side, wish, rest);
        rest -= seats[i];
    }
    for (std::size_t i = 0; i < sides.size() && even_sides > 0; ++i) {
        const SplitSide& side = sides[i];
        if (side.count || side.per) continue;
        // Rounds up over the sides still open, so earlier ones get the spare seats. For 5 players
        // on two such sides the first takes 3, then the second takes the remaining 2.
        const std::size_t wish = (rest + even_sides - 1) / even_sides;
        seats[i] = fit_seats(side, wish, rest);
        rest -= seats[i];
        --even_sides;
    }
    return seats;
}

BlockCallResult split_call(world::World& world, std::span<const Value> args) {
    // Bad sides end the call before any draw is taken or any team changes.
    auto sides = read_sides(world, args);
    if (!sides) return std::unexpected(sides.error());
    std::vector<ScriptId> players;
    if (const Value* list = item_at(args, 0); list && list->as_list()) {
        for (const Value& v : *list->as_list()) {
            const auto id = entity_of(&v);
            if (!id || !world::is_player(world, *id).first) continue;
            // Entries that are no players are dropped and repeats count once, so the seats are
            // reckoned from distinct players.
            if (std::find(players.begin(), players.end(), *id) == players.end()) {
                players.push_back(*id);
            }
        }
    }
    const auto seats = split_seats(*sides, players.size());
    shuffle(world, players);

    std::vector<std::pair<ScriptId, std::string>> dealt;
    std::size_t front = 0;
    for (std::size_t i = 0; i < sides->size(); ++i) {
        const SplitSide& side = (*sides)[i];
        if (side.humans && players.size() - front >= 2) {
            // Brings real players to the front of those not yet dealt. Being stable, it keeps the
            // shuffled order within both groups, so chance still decides among the real players.
            std::stable_partition(players.begin() + static_cast<std::ptrdiff_t>(front),
                                  players.end(),
                                  [&](ScriptId p) { return !world::is_bot(world, p); });
        }
        const std::size_t take = std::min(seats[i], players.size() - front);
        for (std::size_t k = 0; k < take; ++k) dealt.emplace_back(players[front + k], side.team);
        front += take;
    }
    // Players beyond the last seat, as when every side has a maximum, are taken off their team.
    for (; front < players.size(); ++front) dealt.emplace_back(players[front], std::string());
    for (const auto& [player, team] : dealt) (void)set_team(world, player, team);

    ValueList answer;
    // Walks the list as it was passed, so the answer has one entry for each given one: a repeat
    // gets the same team again and a non-player the empty text.
    if (const Value* list = item_at(args, 0); list && list->as_list()) {
        for (const Value& v : *list->as_list()) {
            const auto id = entity_of(&v);
            std::string team;
            for (const auto& [player, name] : dealt) {
                if (id && player == *id) team = name;
            }
            answer.push_back(Value::string(std::move(team)));
        }
    }
    return Value::list(std::move(answer));
}

void balance_teams(world::World& world) {
    const auto& names = team_names(world);
    // Also keeps the modulo below from dividing by zero.
    if (names.empty()) return;
    const auto players = world::active_player_ids(world);
    std::vector<std::size_t> assignment(players.size());
    // Dealing in turn starts from sizes that differ by at most one, whatever teams the players
    // were on before.
    for (std::size_t i = 0; i < players.size(); ++i) assignment[i] = i % names.size();
    keep_parties_together(party_ids_of(world, players), assignment, names.size());
    for (std::size_t i = 0; i < players.size(); ++i) {
        (void)set_team(world, players[i], names[assignment[i]]);
    }
}

}  // namespace morva::blocks
