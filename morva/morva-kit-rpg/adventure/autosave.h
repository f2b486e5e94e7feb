#pragma once
// The adventure autosave: the player's adventure (place, facing, party, bag, coins, flags,
// numbers, self switches, inn) written under its save key on one tick out of 15 per player,
// while the player is free and stands on a tile centre, and only when it changed.

#include <optional>

#include "morva/morva-kit-rpg/adventure/adventure_calls.h"
#include "morva/morva-rpg/adventure/adventure.h"

namespace morva::kit_rpg {

/// The player's adventure as it stands; none off the maps.
std::optional<rpg::AdventureSave> current_adventure(world::World& world, world::ScriptId player,
                                                    const AdventureCalls& calls);

/// Writes the player's adventure when it is due (see the header) and differs from the stored
/// one. Nothing in a game without a start spot, where no adventure is ever loaded.
void autosave_adventure(world::World& world, world::ScriptId player, const AdventureCalls& calls);

}  // namespace morva::kit_rpg
