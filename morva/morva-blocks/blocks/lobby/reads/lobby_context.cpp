/*
 * Resolves what the lobby block needs from a world into one LobbyContext, then answers lookups
 * from it. resolve_lobby_context reads settings and rows and looks up kinds, field positions,
 * events and calls of other blocks by name. The read functions fetch that context through
 * lobby_context and fall back to absent settings, empty spans or null when there is none. Lookups
 * by id build on the row reads, and mode_teams builds on the mode lookup.
 */
#include "morva/morva-blocks/blocks/lobby/reads/lobby_context.h"

#include "morva/morva-blocks/blocks/lobby/lobby_records.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

LobbyContext resolve_lobby_context(world::ContextResolver& r) {
    LobbyContext c;
    // Goes straight to lobby_settings_from, so the rule in lobby_settings that turns balance off
    // for a short list plays no part here.
    c.settings = lobby_settings_from(r.settings(lobby_settings_table()));
    c.maps = lobby_map_rows(world::block_table(r.world(), r.block(), "maps"));
    c.modes = lobby_mode_rows(world::block_table(r.world(), r.block(), "modes"));
    c.lobby = r.component("Lobby");
    c.lobby_player = r.component("LobbyPlayer");
    c.player = r.kind("Player");
    c.spawn_point = r.kind("SpawnPoint");
    // Field positions can be asked for only once the kind is known to exist; otherwise they stay
    // empty.
    if (c.player) c.player_name = r.field(*c.player, "name");
    c.score = r.kind("Score");
    if (c.score) {
        c.score_kills = r.field(*c.score, "kills");
        c.score_points = r.field(*c.score, "score");
    }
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
    // Calls into blocks a game may leave out are optional handles, so test each before calling it.
    // Two are named "respawn": the spawning one is kept in spawn, the health one in
    // health_respawn.
    c.set_folder = r.call_if_used("spawning", "setFolder");
    c.spawn = r.call_if_used("spawning", "respawn");
    c.is_alive = r.call_if_used("health", "isAlive");
    c.health_respawn = r.call_if_used("health", "respawn");
    c.spectate = r.call_if_used("respawn", "spectate");
    return c;
}

const LobbySettings& read_lobby_settings(const world::World& world) {
    // Static because a reference to it is returned. It comes from an empty list rather than
    // LobbySettings{}, which makes its balance off instead of score.
    static const LobbySettings absent = lobby_settings(std::span<const Value>{});
    const LobbyContext* c = lobby_context(world);
    return c ? c->settings : absent;
}

std::span<const LobbyMap> read_lobby_maps(const world::World& world) {
    const LobbyContext* c = lobby_context(world);
    return c ? std::span<const LobbyMap>(c->maps) : std::span<const LobbyMap>();
}

std::span<const LobbyMode> read_lobby_modes(const world::World& world) {
    const LobbyContext* c = lobby_context(world);
    return c ? std::span<const LobbyMode>(c->modes) : std::span<const LobbyMode>();
}

const LobbyMap* lobby_map_by_id(const world::World& world, std::string_view id) {
    for (const LobbyMap& row : read_lobby_maps(world)) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

const LobbyMode* lobby_mode_by_id(const world::World& world, std::string_view id) {
    for (const LobbyMode& row : read_lobby_modes(world)) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

std::span<const std::string> mode_teams(const world::World& world, std::string_view mode) {
    // No chosen mode means no teams, even if a row should have an empty id.
    if (mode.empty()) return {};
    const LobbyMode* row = lobby_mode_by_id(world, mode);
    return row ? std::span<const std::string>(row->teams) : std::span<const std::string>();
}

}  // namespace morva::blocks
