#pragma once
// The two kit hooks that read the items' role-playing fields: the install hook (the item cache,
// the first database and the game's maps) and whether an item may change hands.

#include <string_view>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/package.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

/// Run once when the kit is installed into a new world: fills the item cache, stores the first
/// database and loads the package's maps; the load's problems and warnings are the answer.
dravo::package::Issues rpg_install_hook(world::World& world,
                                        const dravo::package::Package& package);

/// True in a game without the rpg block; else the item's `tradeable` field (false for an id
/// without a definition).
bool item_tradeable(const world::World& world, std::string_view item);

}  // namespace morva::kit_rpg
