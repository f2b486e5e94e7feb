#pragma once
// A player's team: the one read (`player_team`) and the one change (`set_team`) that every block
// uses, so that a change always announces `Changed` and resets the walk factor to the team's.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/teams/teams_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The teams block in one world: its settings, kinds, event and the spawning call it makes.
struct TeamsContext {
    TeamsSettings settings;
    world::KindIndex team = 0;
    std::optional<world::KindIndex> speed_scale, spawn_point;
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

/// The player's team name: none for an id that is no joined player's or when the game has no
/// teams block; the empty text for a player without a team.
std::optional<std::string> player_team(const world::World& world, ScriptId player);

/// The `teams` setting's names in order (non-texts read as empty); empty without the block.
std::vector<std::string> team_names(const world::World& world);

/// Writes `Team { name }` onto the player; false without the kind or when the world refuses.
bool write_team(world::World& world, ScriptId player, std::string_view name);

/// Puts the player on the named team (the empty name: no team). False for a non-player, a name
/// that is not a team or a refused write; an unchanged team writes nothing and announces nothing.
bool set_team(world::World& world, ScriptId player, std::string_view name);

}  // namespace morva::blocks
