#pragma once
// The physics-play block's script calls. Every call on a client's world is refused before its
// arguments are read.

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

BlockCallResult physics_play_grab(world::World& world, ValueList args);
BlockCallResult physics_play_drop(world::World& world, ValueList args);
BlockCallResult physics_play_throw(world::World& world, ValueList args);
BlockCallResult physics_play_explode(world::World& world, ValueList args);
BlockCallResult physics_play_push(world::World& world, ValueList args);
BlockCallResult physics_play_damage_part(world::World& world, ValueList args);
BlockCallResult physics_play_ragdoll(world::World& world, ValueList args);

}  // namespace morva::blocks
