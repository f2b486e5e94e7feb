#pragma once
// Level-up perks: the ids of the game's `[[perks]]` rows, and the dealing of a waiting pick's
// cards (or the lapse of every waiting pick when fewer than two perks are left to offer).

#include <span>
#include <string>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The `id` of each `[[perks]]` row, in row order, held by the context.
std::span<const std::string> perk_ids(const world::World& world);

/// Deals up to three cards from the perks the player has not picked when a pick waits and no
/// offer is set; with fewer than two such perks every waiting pick lapses.
void refresh_offer(world::World& world, ScriptId player);

}  // namespace morva::blocks
