#pragma once
// The lobby block's context in a world: its settings, its `[[maps]]` and `[[modes]]` rows as
// completed records, its kinds, the blocks beside it and the handles of its events and of the
// calls it makes; built once per world when its blocks are set and never changed after. Every
// read here answers a reference or a span into the context: nothing is copied per call or tick.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
    /// The engine's `SpawnPoint`, which each map's folder should hold one of.
    std::optional<world::KindIndex> spawn_point;
    /// The scoreboard's `Score`, read at a round's end, and the positions of its `kills` and
    /// `score`; none when the game does not use it.
    std::optional<world::KindIndex> score;
    std::optional<std::size_t> score_kills, score_points;
    /// The position of the `Player` kind's `name`.
    std::optional<std::size_t> player_name;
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

/// The settings of the world's lobby block (the absent block's settings when the game does not
/// use it).
const LobbySettings& read_lobby_settings(const world::World& world);

/// The `[[maps]]` and `[[modes]]` rows, in row order (none without the block).
std::span<const LobbyMap> read_lobby_maps(const world::World& world);
std::span<const LobbyMode> read_lobby_modes(const world::World& world);

/// The first row with that id; null when none has it.
const LobbyMap* lobby_map_by_id(const world::World& world, std::string_view id);
const LobbyMode* lobby_mode_by_id(const world::World& world, std::string_view id);

/// The mode row's teams for the chosen mode; none without one.
std::span<const std::string> mode_teams(const world::World& world, std::string_view mode);

}  // namespace morva::blocks
