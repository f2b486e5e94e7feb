#pragma once
// Projectiles of the weapons block: launched along a direction at their weapon's speed, flying
// straight until their range runs out, striking parts and targets in the present, with splash
// damage to what the blast can see.

#include "morva/morva-blocks/blocks/weapons/weapon_def.h"
#include "morva/morva-world/world.h"

namespace morva::blocks::weapons {

/// Spawns one projectile of the weapon from `origin` along `direction`; nothing without the
/// `Transform` or `Projectile` kind.
void spawn_projectile(world::World& world, ScriptId owner, const WeaponDef& def,
                      schema::Vec3 origin, schema::Vec3 direction);

/// Moves or strikes every projectile once (the `projectiles` system).
void projectiles_step(world::World& world);

}  // namespace morva::blocks::weapons
