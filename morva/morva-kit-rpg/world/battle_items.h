#pragma once
// The battle items a player holds, asked of the world's inventory block.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-rpg/database/rows.h"
#include "morva/morva-world/ids.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

/// For each battle-usable item row in table order, the count the inventory's `count` answers
/// for the player when it is an Int above 0; any other answer (or a failed call) skips the
/// item, and rows without `battle` are not asked about.
std::vector<std::pair<std::string, std::int64_t>> battle_items_held(
    const std::vector<rpg::ItemRow>& items, world::World& world, world::ScriptId player);

}  // namespace morva::kit_rpg
