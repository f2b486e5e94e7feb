/*
 * Decides what is played next. Opening a vote either chooses a pair at once or fills the cards and
 * enters `voting`; closing it turns the counted votes into one pair. Both ways end in
 * `choose_pair`, after `complete_pair` has filled whichever side was left empty. Candidates are
 * put in order by the rotation setting against the last history entry, and the random steps draw
 * from the world, so the order of calls affects later draws.
 */
#include "morva/morva-blocks/blocks/lobby/live/lobby_rotation.h"

#include <algorithm>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/teams/live/seeded_draw.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

namespace {

std::string last_map(const LobbyState& s) {
    return s.history.empty() ? "" : s.history.back().first;
}
std::string last_mode(const LobbyState& s) {
    return s.history.empty() ? "" : s.history.back().second;
}

// Orders ids by the rotation, the last played one (`last`) coming last.
std::vector<std::string> by_rotation(world::World& world, LobbyRotation rotation,
                                     std::vector<std::string> ids, const std::string& last) {
    // Starts just after the last played id: {a, b, c} after a becomes {b, c, a}. After c, or when
    // the last id is empty or no longer listed, the order stays as given. No draw is made here.
    if (rotation == LobbyRotation::cycle) {
        const auto it = std::find(ids.begin(), ids.end(), last);
        if (!last.empty() && it != ids.end()) std::rotate(ids.begin(), it + 1, ids.end());
        return ids;
    }
    // Draws without putting back, one draw per id, so each id appears once in the result.
    std::vector<std::string> drawn;
    while (!ids.empty()) {
        const std::size_t at = draw_index(world, ids.size());
        drawn.push_back(std::move(ids[at]));
        ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // Moves the last played id behind the others and keeps their drawn order: {b, a, c} after b
    // becomes {a, c, b}. It can therefore come first only when nothing else is left.
    std::stable_partition(drawn.begin(), drawn.end(),
                          [&](const std::string& id) { return id != last; });
    return drawn;
}

// The maps whose player range holds `n`. A maximum below the minimum counts as the minimum, so a
// row with 4 and 0 fits exactly 4 players. When no row fits, all rows come back, so an odd player
// count doesn't leave the lobby without a map.
std::vector<LobbyMap> maps_for(const world::World& world, std::size_t n) {
    const std::span<const LobbyMap> rows = read_lobby_maps(world);
    std::vector<LobbyMap> fit;
    const auto count = static_cast<std::int64_t>(n);
    for (const LobbyMap& m : rows) {
        if (m.min_players <= count && count <= std::max(m.min_players, m.max_players))
            fit.push_back(m);
    }
    return fit.empty() ? std::vector<LobbyMap>(rows.begin(), rows.end()) : fit;
}

// A map that lists no modes plays every mode.
bool plays(const LobbyMap& map, std::string_view mode) {
    return map.modes.empty() ||
           std::find(map.modes.begin(), map.modes.end(), mode) != map.modes.end();
}

}  // namespace

// An empty or unknown map id puts no limit on the modes, so each of them is a candidate.
std::string pick_mode(world::World& world, const LobbyState& state, std::string_view map) {
    const LobbyMap* row = lobby_map_by_id(world, map);
    std::vector<std::string> ids;
    for (const LobbyMode& mode : read_lobby_modes(world)) {
        if (!row || plays(*row, mode.id)) ids.push_back(mode.id);
    }
    const auto ordered =
        by_rotation(world, read_lobby_settings(world).rotation, std::move(ids), last_mode(state));
    return ordered.empty() ? std::string() : ordered.front();
}

// Fills the map before the mode, because the mode is then picked from those the map plays. A mode
// already in the pair narrows the maps in turn. If none of the candidate maps plays it, the map
// stays empty.
LobbyPair complete_pair(world::World& world, const LobbyState& state, LobbyPair pair,
                        std::size_t n) {
    if (pair.first.empty()) {
        std::vector<std::string> ids;
        for (const LobbyMap& m : maps_for(world, n)) {
            if (pair.second.empty() || plays(m, pair.second)) ids.push_back(m.id);
        }
        const auto ordered = by_rotation(world, read_lobby_settings(world).rotation, std::move(ids),
                                         last_map(state));
        if (!ordered.empty()) pair.first = ordered.front();
    }
    if (pair.second.empty()) pair.second = pick_mode(world, state, pair.first);
    return pair;
}

// Takes the pair by value, so clearing the cards can't destroy the ids being chosen. The event
// goes out after the phase, map and mode are set.
void choose_pair(world::World& world, LobbyState& state, LobbyPair pair) {
    state.cards.clear();
    state.map = pair.first;
    state.mode = pair.second;
    enter_lobby_phase(world, state, LobbyPhase::starting, read_lobby_settings(world).start_seconds);
    world::emit_event(world, &LobbyContext::map_chosen, LobbyMapChosen{pair.first, pair.second});
}

void open_vote(world::World& world, LobbyState& state) {
    // Votes are card numbers, so ones kept from an earlier vote would count for whatever cards
    // come next.
    for (auto& [id, e] : state.entries) {
        e.vote = 0;
        e.ready = false;
    }
    const std::size_t n = present_count(state);
    // Taking the pending pair out of the state makes it good for one round only.
    if (auto next = std::exchange(state.next, std::nullopt)) {
        choose_pair(world, state, complete_pair(world, state, *next, n));
        return;
    }
    const LobbySettings& settings = read_lobby_settings(world);
    const auto choices = static_cast<std::size_t>(std::clamp<std::int64_t>(settings.choices, 2, 4));
    std::vector<LobbyPair> cards;
    if (settings.vote == LobbyVote::map || settings.vote == LobbyVote::both) {
        std::vector<std::string> ids;
        for (const LobbyMap& m : maps_for(world, n)) ids.push_back(m.id);
        auto ordered = by_rotation(world, settings.rotation, std::move(ids), last_map(state));
        if (ordered.size() > choices) ordered.resize(choices);
        for (std::string& map : ordered) {
            // The history doesn't change between cards, so under `cycle` two maps with the same
            // modes are given the same mode.
            std::string mode = settings.vote == LobbyVote::both ? pick_mode(world, state, map) : "";
            cards.emplace_back(std::move(map), std::move(mode));
        }
    } else if (settings.vote == LobbyVote::mode) {
        // Offers only modes that at least one candidate map plays, so that a winning mode can find
        // a map.
        const auto maps = maps_for(world, n);
        std::vector<std::string> ids;
        for (const LobbyMode& mode : read_lobby_modes(world)) {
            if (std::any_of(maps.begin(), maps.end(),
                            [&](const LobbyMap& m) { return plays(m, mode.id); })) {
                ids.push_back(mode.id);
            }
        }
        auto ordered = by_rotation(world, settings.rotation, std::move(ids), last_mode(state));
        if (ordered.size() > choices) ordered.resize(choices);
        // The map side stays empty here and is filled by `complete_pair` when the vote closes.
        for (std::string& mode : ordered) cards.emplace_back(std::string(), std::move(mode));
    }
    // With fewer than two cards there is nothing to vote on, so the whole pair comes from the
    // rotation and the `voting` phase is skipped.
    if (cards.size() < 2) {
        choose_pair(world, state, complete_pair(world, state, {}, n));
        return;
    }
    state.cards = cards;
    enter_lobby_phase(world, state, LobbyPhase::voting, settings.vote_seconds);
    LobbyVoteStarted started;
    for (const auto& [map, mode] : cards) {
        started.maps.push_back(map);
        started.modes.push_back(mode);
    }
    world::emit_event(world, &LobbyContext::vote_started, started);
}

void close_vote(world::World& world, LobbyState& state) {
    const auto counts = vote_counts(state);
    const std::int64_t top = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    // The cards that share the highest count: counts of 2, 0, 2 give {0, 2}. With no votes the top
    // is 0 and all cards tie, so the draw is among all of them.
    std::vector<std::size_t> tied;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] == top) tied.push_back(i);
    }
    const std::size_t at = draw_index(world, tied.size());
    const LobbyPair pair = tied.empty() ? LobbyPair{} : state.cards[tied[at]];
    // Map-only and mode-only cards get their other side now, for the players present at closing,
    // who may differ from those at opening.
    choose_pair(world, state, complete_pair(world, state, pair, present_count(state)));
}

std::string vote_title(const world::World& world) {
    switch (read_lobby_settings(world).vote) {
        case LobbyVote::both:
            return "Vote for the next round";
        case LobbyVote::mode:
            return "Vote for the next mode";
        default:
            return "Vote for the next map";
    }
}

}  // namespace morva::blocks
