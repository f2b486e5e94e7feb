#pragma once
// The check of how a built world's scene and the blocks its game uses fit together: tutorial
// and quest steps naming scene entities and items, pet, NPC and held models against the stock
// library, the places block's private folder (its entities, its width and the entities every
// player's copy needs), the lobby's folders and, first, the puzzles' graph; then the installed
// kits' own scene checks (warnings). It reads the world only.

#include <expected>

#include "dravo/dravo-package/issue.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The warnings when no error was found, else the errors (the warnings then dropped).
std::expected<dravo::package::Issues, dravo::package::Issues> check_scene_blocks(
    const world::World& world);

}  // namespace morva::blocks
