#pragma once
// The teams block's context in a world: its settings, its `Team` kind, the engine kinds it
// reads and writes (with the position of `SpawnPoint.team`), its event and the spawning call it
// makes; built once per world when its blocks are set and never changed after.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/teams/teams_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

struct TeamsContext {
    TeamsSettings settings;
    world::KindIndex team = 0;
    std::optional<world::KindIndex> speed_scale, spawn_point;
    /// The position of `SpawnPoint.team`, when the world has the kind.
    std::optional<std::size_t> spawn_point_team;
    world::EventHandle changed;
    /// A player dealt onto a team with its own spawn points is sent there.
    std::optional<world::BlockFunctionHandle> respawn;
};

/// Builds the context of the world's teams block.
TeamsContext resolve_teams_context(world::ContextResolver& r);

/// The world's teams context; null when the game does not use the block.
inline const TeamsContext* teams_context(const world::World& world) {
    return world::block_context<TeamsContext>(world);
}

/// The `teams` setting's names in order; empty without the block.
const std::vector<std::string>& team_names(const world::World& world);

}  // namespace morva::blocks
