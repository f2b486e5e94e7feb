#pragma once
// The game's item definitions in the world.

#include <string_view>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::world {

using dravo::package::ItemDef;

/// Replaces the world's item list.
void set_items(World& world, std::vector<ItemDef> items);

/// A copy of the first item with this id; the default item of the id when there is none.
ItemDef item_info(const World& world, std::string_view id);

}  // namespace morva::world
