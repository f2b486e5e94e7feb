#pragma once
// The vehicles block's fifteen script calls. Each checks, in order, a mirror world (the
// server-only calls), then its entity arguments from left to right, and answers with a value,
// nothing, or the first failed check's text; nothing changes on a failed check.

#include "morva/morva-world/world.h"

namespace morva::world::vehicle {

using blocks::BlockCallResult;

BlockCallResult vehicles_spawn(World& world, ValueList args);
BlockCallResult vehicles_despawn(World& world, ValueList args);
BlockCallResult vehicles_seat(World& world, ValueList args);
BlockCallResult vehicles_exit(World& world, ValueList args);
BlockCallResult vehicles_driver(World& world, ValueList args);
BlockCallResult vehicles_vehicle_of(World& world, ValueList args);
BlockCallResult vehicles_set_tuning(World& world, ValueList args);
BlockCallResult vehicles_lock(World& world, ValueList args);
BlockCallResult vehicles_boost(World& world, ValueList args);
BlockCallResult vehicles_own(World& world, ValueList args);
BlockCallResult vehicles_owns(World& world, ValueList args);
BlockCallResult vehicles_drive(World& world, ValueList args);
BlockCallResult vehicles_chase(World& world, ValueList args);
BlockCallResult vehicles_stop(World& world, ValueList args);
BlockCallResult vehicles_driving(World& world, ValueList args);

}  // namespace morva::world::vehicle
