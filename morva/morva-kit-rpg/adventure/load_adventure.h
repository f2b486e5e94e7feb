#pragma once
// Loading a player's saved adventure once per player and world: the stored record is read
// (a record that does not read counts as none), fitted to the running game, applied (party,
// bag, coins, flags, numbers, self switches, inn, place) and told to scripts with the notes of
// what the fitting changed. Bag entries the inventory refuses stay held for the next saves.

#include "morva/morva-kit-rpg/adventure/adventure_calls.h"
#include "morva/morva-rpg/adventure/adventure.h"

namespace morva::kit_rpg {

/// The running game as a saved adventure is fitted to it; none without a start spot.
std::optional<rpg::AdventureStart> game_layout(const world::World& world);

/// True when the runner may go on with the player this tick; false while the player's save is
/// being fetched and on the call that applied an adventure.
bool load_adventure(world::World& world, world::ScriptId player, const AdventureCalls& calls);

}  // namespace morva::kit_rpg
