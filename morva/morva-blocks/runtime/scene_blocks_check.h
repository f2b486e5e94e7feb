#pragma once
// The check of how a built world's scene and the blocks its game uses fit together: each
// block's own scene check (its declaration's `scene_check`, in rank order), the models players
// hold against the stock library (those the blocks' settings and the items name); then the
// installed kits' own scene checks (warnings). It reads the world only.

#include <expected>

#include "dravo/dravo-package/issue.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The warnings when no error was found, else the errors (the warnings then dropped).
std::expected<dravo::package::Issues, dravo::package::Issues> check_scene_blocks(
    const world::World& world);

}  // namespace morva::blocks
