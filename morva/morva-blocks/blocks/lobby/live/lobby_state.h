#pragma once
// The lobby's runtime state: one world resource that every tick and every call changes in place
// and then publishes into the replicated `Lobby` and `LobbyPlayer`, writing only what changed.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/lobby/lobby_records.h"
#include "morva/morva-blocks/blocks/lobby/reads/lobby_context.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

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

/// The stored state, read where it is held (valid until the next change); a fresh one when
/// none is stored.
const LobbyState& load_lobby_state(const world::World& world);

/// The stored state to change in place, stored fresh first when none is.
LobbyState& lobby_state(world::World& world);

/// Stores the state (unless it is the stored one, from `lobby_state`) and publishes it into
/// `Lobby` and the entries' `LobbyPlayer`, writing a component only when a field changed.
void store_lobby_state(world::World& world, const LobbyState& state);

/// The lobby systems' room, kept in the world so that a tick allocates nothing once it has
/// grown to the game's player count.
struct LobbyScratch {
    LobbyRecord lobby;
    std::vector<ScriptId> players;
    std::vector<ScriptId> acted;
    std::vector<std::pair<ScriptId, bool>> noted;
};

/// The world's lobby scratch, made on first use.
LobbyScratch& lobby_scratch(world::World& world);

/// Every map folder off, `waiting` with the lobby countdown; nothing when already initialised.
void initialise_lobby(world::World& world, LobbyState& state);

/// Enters a phase with a countdown of `seconds` and the current time.
void enter_lobby_phase(world::World& world, LobbyState& state, LobbyPhase phase, double seconds);

std::string_view lobby_phase_name(LobbyPhase phase);

/// The present players: entries not sitting out, ascending.
std::vector<ScriptId> present_players(const LobbyState& state);
/// How many they are.
std::size_t present_count(const LobbyState& state);

/// The rounds block's `min_players` raised to 1; 2 when it cannot be read.
std::int64_t needed_players(const world::World& world);

/// Votes per card.
std::vector<std::int64_t> vote_counts(const LobbyState& state);
/// The same into `out`.
void vote_counts_into(const LobbyState& state, std::vector<std::int64_t>& out);

}  // namespace morva::blocks
