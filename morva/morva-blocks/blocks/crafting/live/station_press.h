#pragma once
// What a routed press at a crafting station does: the station the player aims at within
// `station_range` is opened for the player.

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Queues `Opened` (player, station) for the `CraftingStation` the player aims at within
/// `station_range`; nothing without one.
void open_station_press(world::World& world, ScriptId player);

}  // namespace morva::blocks
