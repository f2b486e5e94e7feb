#pragma once
// What a client reads of the combat blocks on its mirror world: the weapon an entity holds,
// the shots and confirmed hits of the tick, what a figure holds in its hand and how long the
// held weapon or item takes between two uses.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/stock3d/stock3d_records.h"
#include "morva/morva-blocks/blocks/weapons/weapon_reads.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// What the client view needs of an armed entity.
struct EquippedWeapon {
    std::string weapon;
    /// "hitscan", "melee" or "projectile".
    std::string kind;
    /// Shots left, and the magazine (0: none).
    std::int64_t ammo = 0;
    std::int64_t magazine = 0;
    /// Degrees, the definition's base values.
    float spread = 0;
    float recoil = 0;
    bool reloading = false;
    bool damage_numbers = true;
};

/// The entity's armed weapon; none without `Armed` or when the weapon is not listed.
std::optional<EquippedWeapon> equipped_weapon(const world::World& world, world::ScriptId entity);

/// One entry for each entity holding `Shot`, ascending by id.
std::vector<ShotView> recent_shots(const world::World& world);

/// One entry for each entity holding `HitConfirm`, ascending by id.
std::vector<HitConfirmView> hit_confirms(const world::World& world);

/// A figure's `Holding`: the model in its hand, its motion (0 none, 1 equip, 2 attack,
/// 3 reload), when the motion began (world s) and how long it lasts (s), and its attacks.
using Holding = HoldingRecord;

/// The figure's `Holding` when it holds a model; none otherwise.
std::optional<Holding> holding_now(const world::World& world, world::ScriptId entity);

/// The id of the item in the player's equipped inventory slot, read in place (valid while the
/// player's inventory is unchanged); empty without one.
std::string_view equipped_item_id(const world::World& world, world::ScriptId player);

/// The seconds between two uses of what the player holds: 1 / max(rate, 0.1) of its weapon,
/// else the use cooldown of its equipped item (its own, else the inventory setting, else
/// 0.25 s, rounded to whole ticks); none when it holds neither.
std::optional<double> held_item_view(const world::World& world, world::ScriptId player);

/// The seconds between two uses of an item: its own cooldown, else the inventory setting, else
/// 0.25 s, rounded to whole ticks.
double item_use_interval(const world::World& world, std::string_view item);

}  // namespace morva::blocks
