/*
 * Moves the lobby through waiting, voting, starting, playing, results and back to waiting, one
 * step for each call of `lobby_loop`. A step first matches the entries to the active players, then
 * marks the idle, answers Ready presses, counts down and lets `phase_step` decide whether to move
 * on. The steps share one `LobbyState`, which the loop stores at its end, and player modes are
 * claimed last so that they follow the phase just entered. Dealing teams and reading who acted can
 * also be called from outside the loop.
 */
#include "morva/morva-blocks/blocks/lobby/live/lobby_flow.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/lobby/live/lobby_folders.h"
#include "morva/morva-blocks/blocks/lobby/live/lobby_rotation.h"
#include "morva/morva-blocks/blocks/player_controller/player_controller_records.h"
#include "morva/morva-blocks/blocks/rounds/live/contest.h"
#include "morva/morva-blocks/blocks/rounds/live/match_time.h"
#include "morva/morva-blocks/blocks/rounds/live/round_state.h"
#include "morva/morva-blocks/blocks/teams/live/parties.h"
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/runtime/match_reads.h"
#include "morva/morva-blocks/runtime/presses/action_presses.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/spectating.h"

namespace morva::blocks {

namespace {

// The place of a team in the mode's list. No team, an empty name and a team that this mode does
// not have all give nothing, so a team left from another mode adds to no count.
std::optional<std::size_t> team_index(std::span<const std::string> teams,
                                      const std::optional<std::string>& team) {
    if (!team || team->empty()) return std::nullopt;
    const auto it = std::find(teams.begin(), teams.end(), *team);
    if (it == teams.end()) return std::nullopt;
    return static_cast<std::size_t>(it - teams.begin());
}

// Puts one player who joins during a round on a team, leaving the others where they are. The
// joiner is kept out of the counts, because `join_player` has already entered them as in the
// round.
void join_team(world::World& world, const LobbyState& state, ScriptId joiner) {
    const std::span<const std::string> teams = mode_teams(world, state.mode);
    const LobbyContext* c = lobby_context(world);
    if (teams.empty() || !c || !c->teams) return;
    std::vector<ScriptId> others;
    for (const auto& [id, e] : state.entries) {
        if (e.in_round && id != joiner) others.push_back(id);
    }
    std::vector<std::size_t> sizes(teams.size(), 0);
    for (ScriptId id : others) {
        if (auto at = team_index(teams, player_team(world, id))) ++sizes[*at];
    }
    // The first of equal teams wins: sizes {3, 2, 2} give place 1. It is passed on together with
    // the places of the joiner's party mates, and `pick_join_team` makes the choice.
    const auto smallest =
        static_cast<std::size_t>(std::min_element(sizes.begin(), sizes.end()) - sizes.begin());
    std::vector<std::size_t> mates;
    for (ScriptId mate : party_mates(world, joiner, others)) {
        if (auto at = team_index(teams, player_team(world, mate))) mates.push_back(*at);
    }
    (void)set_team(world, joiner, teams[pick_join_team(sizes, mates, smallest)]);
}

// Enters a new player and sends them to the map or the lobby folder. It expects a player without
// an entry, since it writes a new one over whatever is there.
void join_player(world::World& world, LobbyState& state, ScriptId player,
                 const LobbySettings& settings) {
    LobbyEntry entry;
    entry.position = entry_position(world, player);
    entry.last_active = world.tick;
    JoinMidRound choice = settings.join_mid_round;
    if (choice == JoinMidRound::automatic) {
        // Automatic lets the player straight in when the mode has no teams and makes them wait
        // when it has.
        choice = mode_teams(world, state.mode).empty() ? JoinMidRound::play : JoinMidRound::wait;
    }
    // The play choice matters only while a round is on. In other phases the player goes to the
    // lobby folder, and `load_map` takes them into the next round with the rest.
    if (choice == JoinMidRound::play && state.phase == LobbyPhase::playing) {
        entry.in_round = true;
        state.entries[player] = entry;
        join_team(world, state, player);
        send_to_folder(world, player, map_folder(world, state.map));
        // `start_round` was given only the players present at the time, so someone entering after
        // the start has their contestant and alive marks set here.
        if (read_round_state(world).stage == RoundStage::started) {
            set_contestant(world, player, false);
            mark_seen_alive(world, player, is_alive(world, player));
        }
        return;
    }
    // Read by `lobby_claims`, which lets such a player spectate; without it they wait until the
    // round is over.
    entry.watching = state.phase == LobbyPhase::playing && choice == JoinMidRound::spectate;
    state.entries[player] = entry;
    send_to_folder(world, player, settings.lobby_folder);
}

// Puts idle players out and brings back those who act. `named` holds the players whose queued
// events count as activity, even if they stand still.
void idle_check(world::World& world, LobbyState& state, std::span<const ScriptId> named,
                const LobbySettings& settings) {
    // The limit keeps the product within 32 bits, as converting a larger double would be
    // undefined. At 60 ticks a second, 30 seconds become 1800 ticks. A setting of zero or less
    // turns idling off in the test further down.
    const double threshold_ticks =
        std::clamp(static_cast<double>(world.tick_hz) * settings.afk_seconds, 0.0, 4294967295.0);
    const auto threshold = static_cast<std::uint32_t>(threshold_ticks);
    // Room for every entry, so that players sitting out together allocate nothing.
    std::vector<std::pair<ScriptId, bool>>& noted = lobby_scratch(world).noted;
    noted.clear();
    noted.reserve(state.entries.size());
    for (auto& [id, e] : state.entries) {
        const auto now_at = entry_position(world, id);
        const bool by_event = std::find(named.begin(), named.end(), id) != named.end();
        // A spectator's count starts over on each pass, so watching never puts them out. One who
        // acted goes on to the test below, where the act can also bring them back in.
        if (world::player_mode(world, id) == world::PlayerMode::Spectating && !by_event) {
            e.last_active = world.tick;
            e.position = now_at;
            continue;
        }
        // Measured from the place of the last activity, not from the last tick, so slow movement
        // adds up: at 0.2 a tick, the third tick passes 0.5. If either position is missing, only
        // an event counts.
        const bool moved = e.position && now_at && distance(*e.position, *now_at) > 0.5f;
        if (moved || by_event) {
            e.last_active = world.tick;
            e.position = now_at;
            // Someone put out by a `sitOut` call stays out however much they move; only the idle
            // come back by themselves.
            if (e.out && !e.held_out) {
                e.out = false;
                noted.emplace_back(id, false);
            }
            continue;
        }
        // The subtraction is unsigned, so a last activity later than the current tick would wrap
        // to a huge idle time. It counts as 0 instead.
        const std::uint32_t idle = world.tick >= e.last_active ? world.tick - e.last_active : 0;
        if (settings.afk_seconds > 0 && !e.out && idle >= threshold) {
            e.ready = false;
            e.out = true;
            e.vote = 0;
            noted.emplace_back(id, true);
        }
    }
    // Sent after the pass, when all entries already have their new state.
    for (const auto& [id, out] : noted) {
        world::emit_event(world, &LobbyContext::sat_out, LobbySatOut{id, out});
    }
}

// The player of a press, through the payload record the world queues presses with.
std::optional<ScriptId> pressing_player(const BlockEvent& e) {
    return field_of(e.payload, &ActionPressed::player);
}

// The press ids of the lobby's Ready action.
struct ReadyPresses {
    ActionPresses ids;
};

// The tick's first `count` events, read by place: the presses answered here queue events of
// their own behind them.
void ready_presses(world::World& world, LobbyState& state, std::size_t count) {
    static const std::string ready[] = {"ready"};
    ReadyPresses& presses = world.store.resource_or_insert<ReadyPresses>();
    presses.ids.refresh<LobbyContext>(world, ready);
    for (std::size_t i = 0; i < count && i < world.events.size(); ++i) {
        const BlockEvent& e = world.events[i];
        if (!presses.ids.presses(e, 0)) continue;
        // Taken by value before `readied` is emitted, since the emit can grow the queue and leave
        // `e` pointing at moved storage. For the same reason `e` must not be used after it.
        const auto id = pressing_player(e);
        if (!id) continue;
        const auto it = state.entries.find(*id);
        if (it == state.entries.end() || it->second.out) continue;
        // Each press flips the mark, so two presses in one tick cancel out and send two events.
        it->second.ready = !it->second.ready;
        world::emit_event(world, &LobbyContext::readied, LobbyReadied{*id, it->second.ready});
    }
}

// Starts the round on the chosen map. The map's folders are switched before players are sent
// there, and teams are dealt before the round starts with them.
void load_map(world::World& world, LobbyState& state) {
    switch_map_folders(world, std::string_view(state.map));
    const auto present = present_players(state);
    for (auto& [id, e] : state.entries) e.in_round = !e.out;
    // Not forced: with balance off and a mode that has teams, everyone keeps the team they have.
    deal_teams(world, state, present, false);
    const std::string folder = map_folder(world, state.map);
    for (ScriptId id : present) send_to_folder(world, id, folder);
    (void)start_round(world, present);
    state.phase = LobbyPhase::playing;
    // The playing phase does not look at the countdown; it ends when `in_round` stops answering
    // true.
    state.countdown = 1;
    state.since = world_seconds(world);
    // Comes after the players were sent, as `idle_check` would take the jump from their old place
    // for activity.
    refresh_positions(world, state);
}

// Turns the round's scores into ranked standings, keeps them for later deals and the results
// screen, and enters the results phase before telling listeners.
void end_lobby_round(world::World& world, LobbyState& state) {
    std::vector<ScriptId> in_round;
    for (const auto& [id, e] : state.entries) {
        if (e.in_round) in_round.push_back(id);
    }
    std::vector<LobbyStanding> standings;
    const LobbyContext* c = lobby_context(world);
    std::optional<ScoreColumns> columns;
    // Needs all three names; if one is missing, `round_scores` is asked without columns.
    if (c && c->score && c->score_kills && c->score_points)
        columns = ScoreColumns{*c->score, *c->score_kills, *c->score_points};
    for (const RoundScore& s : round_scores(world, columns, in_round)) {
        standings.push_back({s.score, s.kills, s.player});
    }
    std::stable_sort(standings.begin(), standings.end(), [](const auto& a, const auto& b) {
        // Higher score first, then more kills, then the lower id. With 10 points each, player 5
        // with 2 kills comes after players 3 and 9 with 4, and 3 comes before 9.
        if (a.score != b.score) return a.score > b.score;
        if (a.kills != b.kills) return a.kills > b.kills;
        return a.player < b.player;
    });
    LobbyResults results;
    for (const LobbyStanding& s : standings) {
        auto& list = state.score_history[s.player];
        list.push_back(s.score);
        // Only the last three scores count when teams are dealt by score: 5, 7, 9 followed by 4
        // leaves 7, 9, 4, a sum of 20.
        if (list.size() > 3) list.erase(list.begin());
        results.players.push_back(schema::EntityRef{s.player});
        results.scores.push_back(s.score);
        results.kills.push_back(s.kills);
    }
    // Moved away here, so the loop that fills `results` has to stay above.
    state.standings = std::move(standings);
    state.history.emplace_back(state.map, state.mode);
    if (state.history.size() > 16) state.history.erase(state.history.begin());
    enter_lobby_phase(world, state, LobbyPhase::results,
                      read_lobby_settings(world).results_seconds);
    world::emit_event(world, &LobbyContext::results, results);
}

void back_to_lobby(world::World& world, LobbyState& state, const LobbySettings& settings) {
    for (auto& [id, e] : state.entries) {
        // `out` and `held_out` are kept, so those sitting out still do so in the next lobby.
        e.in_round = e.watching = e.ready = false;
        e.vote = 0;
    }
    // Everyone is sent back before the map folders are switched to none, so nobody is still placed
    // in a map when that happens.
    for (const auto& [id, e] : state.entries) send_to_folder(world, id, settings.lobby_folder);
    switch_map_folders(world, std::nullopt);
    state.standings.clear();
    enter_lobby_phase(world, state, LobbyPhase::waiting, settings.lobby_seconds);
    refresh_positions(world, state);
    world::emit_event(world, &LobbyContext::back_to_lobby, {});
}

// Makes at most one phase change a call. `old` is the countdown before this tick's decrement, so
// `old <= 1` and a countdown of 0 mean the same.
void phase_step(world::World& world, LobbyState& state, const LobbySettings& settings,
                std::uint32_t old) {
    const bool enough = static_cast<std::int64_t>(present_count(state)) >= needed_players(world);
    // Whether every present player (none sitting out) meets the test.
    const auto all_present = [&](auto&& test) {
        // Anyone sitting out passes, so they cannot hold up the others. With nobody present the
        // answer is true, which is why the voting case also asks for a present player.
        return std::all_of(state.entries.begin(), state.entries.end(), [&](const auto& entry) {
            return entry.second.out || test(entry.second);
        });
    };
    switch (state.phase) {
        case LobbyPhase::waiting: {
            // Without the automatic setting nothing here opens a vote; that is left to the
            // `startVote` call.
            if (!settings.automatic) return;
            if (!enough) {
                // Refilled on each tick with too few players, so the full wait begins once enough
                // have come.
                state.countdown = countdown_ticks(world, settings.lobby_seconds);
                return;
            }
            const bool all_ready = all_present([](const LobbyEntry& e) { return e.ready; });
            if ((settings.ready && all_ready) || state.countdown == 0) open_vote(world, state);
            return;
        }
        case LobbyPhase::voting: {
            // Only an automatic lobby drops a vote for lack of players. One started by hand in a
            // lobby that is not automatic runs to its end.
            if (!enough && settings.automatic) {
                state.cards.clear();
                enter_lobby_phase(world, state, LobbyPhase::waiting, settings.lobby_seconds);
                world::emit_event(world, &LobbyContext::vote_cancelled, {});
                return;
            }
            const bool all_voted = present_count(state) > 0 &&
                                   all_present([](const LobbyEntry& e) { return e.vote != 0; });
            if (all_voted || state.countdown == 0) close_vote(world, state);
            return;
        }
        case LobbyPhase::starting: {
            // From a countdown of 3, the ticks with 3 and 2 return and the one with 1 goes on.
            if (old > 1) return;
            const auto answer = world::call_function(world, &LobbyContext::round_state, {});
            // While the round system gives any other answer, the lobby stays in this phase at 0
            // and asks again on the next tick.
            if (answer && *answer && (*answer)->as_str() && *(*answer)->as_str() == "waiting") {
                load_map(world, state);
            }
            return;
        }
        case LobbyPhase::playing:
            if (!bool_answer(world::call_function(world, &LobbyContext::in_round, {}))) {
                end_lobby_round(world, state);
            }
            return;
        case LobbyPhase::results:
            if (old <= 1) back_to_lobby(world, state, settings);
            return;
    }
}

void lobby_claims(world::World& world, const LobbyState& state) {
    for (const auto& [id, e] : state.entries) {
        // Waiting is the default, also for round players once the results phase begins. During
        // play, an empty mode leaves those in the round without a lobby claim.
        std::optional<world::PlayerMode> mode = world::PlayerMode::Waiting;
        if (state.phase == LobbyPhase::playing) {
            if (e.in_round) {
                mode.reset();
            } else if (e.watching) {
                mode = world::PlayerMode::Spectating;
            }
        }
        set_mode_claim(world, id, "lobby", mode);
    }
}

}  // namespace

// Gives each listed player a team and announces the result. The state is only read; the teams
// themselves are kept through `set_team`.
void deal_teams(world::World& world, const LobbyState& state, std::span<const ScriptId> players,
                bool forced) {
    const LobbyContext* c = lobby_context(world);
    if (!c || !c->teams) return;
    const std::span<const std::string> teams = mode_teams(world, state.mode);
    const LobbyBalance balance = read_lobby_settings(world).balance;
    const std::size_t k = teams.size();
    // A mode without teams goes on even with balance off, so that old teams are cleared by the
    // empty name below.
    if (balance == LobbyBalance::off && !forced && k > 0) return;
    std::vector<ScriptId> order(players.begin(), players.end());
    std::vector<std::size_t> assignment(order.size(), 0);
    if (k > 0) {
        if (balance == LobbyBalance::score) {
            const auto sum = [&](ScriptId id) {
                std::uint64_t total = 0;
                if (auto it = state.score_history.find(id); it != state.score_history.end()) {
                    // Added as unsigned because overflow then wraps, where signed overflow would
                    // be undefined.
                    for (std::int64_t s : it->second) total += static_cast<std::uint64_t>(s);
                }
                return static_cast<std::int64_t>(total);
            };
            std::stable_sort(order.begin(), order.end(), [&](ScriptId a, ScriptId b) {
                const auto sa = sum(a), sb = sum(b);
                return sa != sb ? sa > sb : a < b;
            });
        }
        for (std::size_t i = 0; i < order.size(); ++i) {
            const std::size_t r = i / k, c = i % k;
            // By score, every second row runs backwards: with three teams, six players get 0, 1,
            // 2, 2, 1, 0, so the strongest and the weakest share a team. Otherwise it is 0, 1, 2,
            // 0, 1, 2 in the given order.
            assignment[i] = balance == LobbyBalance::score && r % 2 == 1 ? k - 1 - c : c;
        }
        if (k >= 2) keep_parties_together(party_ids_of(world, order), assignment, k);
    }
    LobbyTeamsBalanced dealt;
    for (std::size_t i = 0; i < order.size(); ++i) {
        (void)set_team(world, order[i], k > 0 ? std::string_view(teams[assignment[i]]) : "");
        dealt.players.push_back(schema::EntityRef{order[i]});
        // Read back after the set, so the event reports the team the player really has.
        dealt.teams.push_back(player_team(world, order[i]).value_or(""));
    }
    world::emit_event(world, &LobbyContext::teams_balanced, dealt);
}

std::vector<ScriptId> lobby_activity_ids(const world::World& world,
                                         std::span<const BlockEvent> events) {
    std::vector<ScriptId> ids;
    lobby_activity_ids_into(world, events, ids);
    return ids;
}

// Collects the players behind votes, spectate steps and action presses. `out` is emptied first and
// can be reused; a player who acted twice is listed twice, which does no harm to the lookup in
// `idle_check`.
void lobby_activity_ids_into(const world::World& world, std::span<const BlockEvent> events,
                             std::vector<ScriptId>& out) {
    out.clear();
    const LobbyContext* c = lobby_context(world);
    // The world's `SpectateStep` (none without the player controller: then it has no ids).
    const world::EventHandle step = world.known_events.spectate_step;
    const bool steps = step.block != BlockEvent::no_index;
    for (const BlockEvent& e : events) {
        std::optional<ScriptId> id;
        if (c && c->voted.matches(e)) {
            id = field_of(e.payload, &LobbyVoted::player);
        } else if (steps && step.matches(e)) {
            id = field_of(e.payload, &SpectateStepped::player);
        } else if (is_action_press(e)) {
            id = pressing_player(e);
        }
        if (id) out.push_back(*id);
    }
}

void lobby_loop(world::World& world) {
    LobbyState& state = lobby_state(world);
    LobbyScratch& scratch = lobby_scratch(world);
    // The players who acted are read before this tick queues events of its own.
    const std::size_t queued = world.events.size();
    lobby_activity_ids_into(world, world.events, scratch.acted);
    const LobbySettings& settings = read_lobby_settings(world);
    initialise_lobby(world, state);
    std::vector<ScriptId>& in_play = scratch.players;
    active_players_into(world, in_play);
    std::erase_if(state.entries, [&](const auto& entry) {
        // The binary search needs `in_play` in ascending order. Players who left lose their entry
        // here, and with it their vote and ready mark.
        return !std::binary_search(in_play.begin(), in_play.end(), entry.first);
    });
    for (ScriptId id : in_play) {
        if (!state.entries.contains(id)) join_player(world, state, id, settings);
    }
    // Has to run before the presses are answered: a Ready press first brings an idle player back,
    // and `ready_presses` then accepts it instead of skipping someone who is out.
    idle_check(world, state, scratch.acted, settings);
    if (settings.ready && state.phase == LobbyPhase::waiting) ready_presses(world, state, queued);
    const std::uint32_t old = state.countdown;
    state.countdown = old > 0 ? old - 1 : 0;
    phase_step(world, state, settings, old);
    lobby_claims(world, state);
    store_lobby_state(world, state);
}

}  // namespace morva::blocks
