#pragma once
// The lobby's runtime state: one world resource that every tick and every call loads as a copy,
// changes and stores back whole, publishing it into the replicated `Lobby` and `LobbyPlayer`.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/lobby/lobby_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The lobby block in one world: its settings and rows read once, its kinds, the blocks beside
/// it, the handles of its events and of the calls it makes.
struct LobbyContext {
    LobbySettings settings;
    std::vector<LobbyMap> maps;
    std::vector<LobbyMode> modes;
    world::KindIndex lobby = 0, lobby_player = 0;
    std::optional<world::KindIndex> player;
    /// The scoreboard's `Score`, read at a round's end; none when the game does not use it.
    std::optional<world::KindIndex> score;
    /// Whether the game uses the teams, health and respawn blocks.
    bool teams = false, health = false, respawn = false;
    world::EventHandle sat_out, voted, readied, results, back_to_lobby, vote_cancelled,
        teams_balanced, map_chosen, vote_started;
    world::BlockFunctionHandle round_state, in_round, finish;
    std::optional<world::BlockFunctionHandle> set_folder, spawn, is_alive, health_respawn, spectate;
};

/// Builds the context of the world's lobby block.
LobbyContext resolve_lobby_context(world::ContextResolver& r);

/// The world's lobby context; null when the game does not use the block.
inline const LobbyContext* lobby_context(const world::World& world) {
    return world::block_context<LobbyContext>(world);
}

enum class LobbyPhase : std::uint8_t { waiting, voting, starting, playing, results };

/// A map id and a mode id; the empty text stands for none.
using LobbyPair = std::pair<std::string, std::string>;

/// One player the lobby knows.
struct LobbyEntry {
    std::optional<schema::Vec3> position;
    std::int64_t vote = 0;
    std::uint32_t last_active = 0;
    bool ready = false;
    bool out = false;
    bool held_out = false;
    bool in_round = false;
    bool watching = false;
};

/// One player's result of a round.
struct LobbyStanding {
    std::int64_t score = 0;
    std::int64_t kills = 0;
    ScriptId player = 0;
};

struct LobbyState {
    LobbyPhase phase = LobbyPhase::waiting;
    bool initialised = false;
    std::uint32_t countdown = 0;
    double since = 0;
    std::vector<LobbyPair> cards;
    std::string map;
    std::string mode;
    std::vector<LobbyPair> history;
    std::vector<LobbyStanding> standings;
    std::optional<LobbyPair> next;
    std::optional<ScriptId> lobby_entity;
    std::map<ScriptId, std::vector<std::int64_t>> score_history;
    std::map<ScriptId, LobbyEntry> entries;
};

/// The settings and rows of the world's lobby block (the absent block's settings and no rows
/// when the game does not use it).
LobbySettings read_lobby_settings(const world::World& world);
std::vector<LobbyMap> read_lobby_maps(const world::World& world);
std::vector<LobbyMode> read_lobby_modes(const world::World& world);

/// A copy of the stored state; a fresh one when none is stored.
LobbyState load_lobby_state(const world::World& world);

/// Publishes the state into `Lobby` and the entries' `LobbyPlayer`, then stores it.
void store_lobby_state(world::World& world, LobbyState state);

/// Every map folder off, `waiting` with the lobby countdown; nothing when already initialised.
void initialise_lobby(world::World& world, LobbyState& state);

/// Enters a phase with a countdown of `seconds` and the current time.
void enter_lobby_phase(world::World& world, LobbyState& state, LobbyPhase phase, double seconds);

std::string_view lobby_phase_name(LobbyPhase phase);

/// The present players: entries not sitting out, ascending.
std::vector<ScriptId> present_players(const LobbyState& state);

/// The rounds block's `min_players` raised to 1; 2 when it cannot be read.
std::int64_t needed_players(const world::World& world);

/// Votes per card.
std::vector<std::int64_t> vote_counts(const LobbyState& state);

/// The mode row's teams for the chosen mode; empty without one.
std::vector<std::string> mode_teams(const world::World& world, std::string_view mode);

}  // namespace morva::blocks
