#pragma once
// The weapons block's context in a world: its settings, each listed weapon's definition, its
// kinds, the handles of its events and of the calls it makes; built once per world when its
// blocks are set and never changed after. The combat readers below the behaviour (the client's
// among them) take it too.

#include <optional>
#include <vector>

#include "morva/morva-blocks/blocks/weapons/weapon_def.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks::weapons {

/// The weapons block in one world: its settings, each listed weapon's definition, its kinds,
/// the handles of its events and of the calls it makes.
struct WeaponsContext {
    WeaponsSettings settings;
    /// The definition of each listed name, once, in list order.
    std::vector<WeaponDef> defs;
    world::KindIndex armed = 0, shot = 0, hit_confirm = 0, projectile = 0;
    std::optional<world::KindIndex> health, transform, ragdoll;
    /// The position of `Transform`'s `position`, found with the kind (projectiles move by it).
    std::size_t transform_position = 0;
    world::EventHandle fired, hit, reloaded, swung, exploded, hit_part;
    /// Whether some block gives teams (the teams or the npcs block).
    bool teams = false;
    world::BlockFunctionHandle damage;
    /// The inventory's equipped item, for weapons carried as items.
    std::optional<world::BlockFunctionHandle> equipped;
};

/// Builds the context of the world's weapons block.
WeaponsContext resolve_weapons_context(world::ContextResolver& r);

/// The world's weapons context; null when the game does not use the block.
inline const WeaponsContext* weapons_context(const world::World& world) {
    return world::block_context<WeaponsContext>(world);
}

/// The settings of the world's weapons block (the defaults when the game does not use it).
const WeaponsSettings& weapons_settings_of(const world::World& world);

}  // namespace morva::blocks::weapons
