#pragma once
// The movement block's script calls: Movement.apply, Movement.clear and Movement.remove.

#include "morva/morva-world/world.h"

namespace morva::world {

/// `apply(player, effect, opts)`: pushes at once and adds the effect; its id.
blocks::BlockCallResult movement_apply(World& world, ValueList args);
/// `clear(player, key?)`: ends the player's effects of the key, or all without one.
blocks::BlockCallResult movement_clear(World& world, ValueList args);
/// `remove(id)`: ends the effect with the id; whether a list changed.
blocks::BlockCallResult movement_remove(World& world, ValueList args);

}  // namespace morva::world
