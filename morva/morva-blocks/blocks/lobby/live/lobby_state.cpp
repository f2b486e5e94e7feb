#include "morva/morva-blocks/blocks/lobby/live/lobby_state.h"

#include <algorithm>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/lobby/live/lobby_folders.h"
#include "morva/morva-blocks/blocks/rounds/live/match_time.h"
#include "morva/morva-blocks/blocks/rounds/live/round_state.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

ValueList lobby_values(const world::World& world, const LobbyState& s) {
    ValueList maps, modes, votes, standings, scores, kills;
    for (const auto& [map, mode] : s.cards) {
        maps.push_back(Value::string(map));
        modes.push_back(Value::string(mode));
    }
    for (std::int64_t n : vote_counts(s)) votes.push_back(Value::integer(n));
    for (std::size_t i = 0; i < s.standings.size() && i < 16; ++i) {
        standings.push_back(Value::entity(s.standings[i].player));
        scores.push_back(
            Value::integer(std::clamp<std::int64_t>(s.standings[i].score, -1000000, 1000000)));
        kills.push_back(Value::integer(std::clamp<std::int64_t>(s.standings[i].kills, 0, 1000000)));
    }
    std::int64_t ready = 0;
    for (const auto& [id, e] : s.entries) ready += e.ready && !e.out;
    return {Value::string(std::string(lobby_phase_name(s.phase))),
            Value::string(s.map),
            Value::string(s.mode),
            Value::integer(std::min<std::int64_t>(seconds_shown(world, s.countdown), 3600)),
            Value::number(std::clamp(s.since, 0.0, 1e9)),
            Value::list(std::move(maps)),
            Value::list(std::move(modes)),
            Value::list(std::move(votes)),
            Value::integer(static_cast<std::int64_t>(present_players(s).size())),
            Value::integer(std::min<std::int64_t>(needed_players(world), 128)),
            Value::integer(ready),
            Value::list(std::move(standings)),
            Value::list(std::move(scores)),
            Value::list(std::move(kills))};
}

bool same_values(const std::optional<ValueList>& held, const ValueList& values) {
    return held && held->size() == values.size() &&
           std::equal(values.begin(), values.end(), held->begin(), block_values_equal);
}

}  // namespace

LobbyContext resolve_lobby_context(world::ContextResolver& r) {
    LobbyContext c;
    c.settings = lobby_settings_from(r.settings(lobby_settings_table()));
    c.maps = lobby_map_rows(world::block_table(r.world(), r.block(), "maps"));
    c.modes = lobby_mode_rows(world::block_table(r.world(), r.block(), "modes"));
    c.lobby = r.component("Lobby");
    c.lobby_player = r.component("LobbyPlayer");
    c.player = r.kind("Player");
    c.score = r.kind("Score");
    c.teams = world::block_entry(r.world(), "teams") != nullptr;
    c.health = world::block_entry(r.world(), "health") != nullptr;
    c.respawn = world::block_entry(r.world(), "respawn") != nullptr;
    c.sat_out = r.event("SatOut");
    c.voted = r.event("Voted");
    c.readied = r.event("Readied");
    c.results = r.event("Results");
    c.back_to_lobby = r.event("BackToLobby");
    c.vote_cancelled = r.event("VoteCancelled");
    c.teams_balanced = r.event("TeamsBalanced");
    c.map_chosen = r.event("MapChosen");
    c.vote_started = r.event("VoteStarted");
    c.round_state = r.call("rounds", "state");
    c.in_round = r.call("rounds", "inRound");
    c.finish = r.call("rounds", "finish");
    c.set_folder = r.call_if_used("spawning", "setFolder");
    c.spawn = r.call_if_used("spawning", "respawn");
    c.is_alive = r.call_if_used("health", "isAlive");
    c.health_respawn = r.call_if_used("health", "respawn");
    c.spectate = r.call_if_used("respawn", "spectate");
    return c;
}

LobbySettings read_lobby_settings(const world::World& world) {
    const LobbyContext* c = lobby_context(world);
    return c ? c->settings : lobby_settings(std::span<const Value>{});
}

std::vector<LobbyMap> read_lobby_maps(const world::World& world) {
    const LobbyContext* c = lobby_context(world);
    return c ? c->maps : std::vector<LobbyMap>{};
}

std::vector<LobbyMode> read_lobby_modes(const world::World& world) {
    const LobbyContext* c = lobby_context(world);
    return c ? c->modes : std::vector<LobbyMode>{};
}

LobbyState load_lobby_state(const world::World& world) {
    const LobbyState* s = world.store.resource<LobbyState>();
    return s ? *s : LobbyState{};
}

void store_lobby_state(world::World& world, LobbyState state) {
    const auto lobby = world::kind_of(world, &LobbyContext::lobby);
    const auto player = world::kind_of(world, &LobbyContext::lobby_player);
    if (lobby && player) {
        if (!state.lobby_entity || !world::entity_exists(world, *state.lobby_entity)) {
            world::op::Spawn spawn;
            spawn.components.emplace_back(*lobby, lobby_values(world, state));
            const auto id = world::apply_world_op(world, std::move(spawn));
            state.lobby_entity = id && *id ? std::optional<ScriptId>(**id) : std::nullopt;
        }
        if (state.lobby_entity) {
            ValueList values = lobby_values(world, state);
            if (!same_values(world::get_component(world, *state.lobby_entity, *lobby), values)) {
                (void)world::apply_world_op(
                    world, world::op::SetComponent{*state.lobby_entity, *lobby, std::move(values)});
            }
        }
        for (const auto& [id, e] : state.entries) {
            if (!world::entity_exists(world, id)) continue;
            ValueList values = {Value::integer(e.vote), Value::boolean(e.ready),
                                Value::boolean(e.out)};
            if (same_values(world::get_component(world, id, *player), values)) continue;
            (void)world::apply_world_op(world,
                                        world::op::SetComponent{id, *player, std::move(values)});
        }
    }
    world.store.insert_resource(std::move(state));
}

void enter_lobby_phase(world::World& world, LobbyState& state, LobbyPhase phase, double seconds) {
    state.phase = phase;
    state.countdown = countdown_ticks(world, seconds);
    state.since = world_seconds(world);
}

void initialise_lobby(world::World& world, LobbyState& state) {
    if (state.initialised) return;
    switch_map_folders(world, std::nullopt);
    enter_lobby_phase(world, state, LobbyPhase::waiting, read_lobby_settings(world).lobby_seconds);
    state.initialised = true;
}

std::string_view lobby_phase_name(LobbyPhase phase) {
    switch (phase) {
        case LobbyPhase::waiting:
            return "waiting";
        case LobbyPhase::voting:
            return "voting";
        case LobbyPhase::starting:
            return "starting";
        case LobbyPhase::playing:
            return "playing";
        case LobbyPhase::results:
            return "results";
    }
    return "waiting";
}

std::vector<ScriptId> present_players(const LobbyState& state) {
    std::vector<ScriptId> ids;
    for (const auto& [id, e] : state.entries) {
        if (!e.out) ids.push_back(id);
    }
    return ids;
}

std::int64_t needed_players(const world::World& world) {
    return std::max<std::int64_t>(read_rounds_settings(world).min_players, 1);
}

std::vector<std::int64_t> vote_counts(const LobbyState& state) {
    std::vector<std::int64_t> counts(state.cards.size(), 0);
    for (const auto& [id, e] : state.entries) {
        if (e.vote >= 1 && e.vote <= static_cast<std::int64_t>(counts.size())) ++counts[e.vote - 1];
    }
    return counts;
}

std::vector<std::string> mode_teams(const world::World& world, std::string_view mode) {
    if (mode.empty()) return {};
    for (const LobbyMode& row : read_lobby_modes(world)) {
        if (row.id == mode) return row.teams;
    }
    return {};
}

}  // namespace morva::blocks
