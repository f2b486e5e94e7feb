#pragma once
// A player's team: the one read (`player_team`) and the one change (`set_team`) that every block
// uses, so that a change always announces `Changed` and resets the walk factor to the team's.
// The context and the team names are in reads/teams_context.h.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/teams/reads/teams_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The player's team name: none for an id that is no joined player's or when the game has no
/// teams block; the empty text for a player without a team.
std::optional<std::string> player_team(const world::World& world, ScriptId player);

/// Writes `Team { name }` onto the player; false without the kind or when the world refuses.
bool write_team(world::World& world, ScriptId player, std::string_view name);

/// Puts the player on the named team (the empty name: no team). False for a non-player, a name
/// that is not a team or a refused write; an unchanged team writes nothing and announces nothing.
bool set_team(world::World& world, ScriptId player, std::string_view name);

}  // namespace morva::blocks
