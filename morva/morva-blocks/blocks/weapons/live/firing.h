#pragma once
// Firing, reloading and melee swings: one shot or swing taken by `fire_weapon` (rate,
// magazine, reload, death and stun gates, bloom, `Fired`, `Shot`, hitscan pellets, projectiles
// and swings), and the `weapons` system that arms from the equipped item, completes and starts
// reloads, fires while primary is held and sweeps running swings.

#include "morva/morva-world/world.h"

namespace morva::blocks::weapons {

/// Takes one shot or swing; true when one was taken.
bool fire_weapon(world::World& world, ScriptId entity);

/// The `weapons` system, before physics.
void weapons_step(world::World& world);

}  // namespace morva::blocks::weapons
