#pragma once
// Crafting stations and the press: the label a station shows to the player aiming at it (the
// crafting entry of the press table), what a routed press there does (the station is opened),
// and the `craft` action the block adds to a game whose recipes can be crafted anywhere.

#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-package/action_def.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// "Craft at {title}" for the `CraftingStation` the player aims at within `station_range` (the
/// title, else the kind made readable), "Craft" when both are empty; none without a station.
std::optional<std::string> station_press_label(const world::World& world, ScriptId player);

/// Queues `Opened` (player, station) for the `CraftingStation` the player aims at within
/// `station_range`; nothing without one.
void open_station_press(world::World& world, ScriptId player);

/// Appends the `craft` action (label "Craft", icon "hammer", key c) unless `ui` is off, the game
/// has no recipe that crafts without a station, or the list already has a `craft` action.
void add_craft_action(const world::World& world, std::vector<dravo::package::ActionDef>& actions);

}  // namespace morva::blocks
