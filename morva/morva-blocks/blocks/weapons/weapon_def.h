#pragma once
// One weapon's definition, built from the weapons block's settings lists.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "morva/morva-blocks/blocks/weapons/weapons_settings.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// How a weapon hits; the numbers are the `kinds` variants.
enum class WeaponKind : std::uint8_t { hitscan = 0, melee = 1, projectile = 2 };

/// A weapon as every weapons rule reads it; angles in degrees, distances in metres, times in
/// seconds.
struct WeaponDef {
    std::string name;
    WeaponKind kind = WeaponKind::hitscan;
    double damage = 20;
    /// Shots or swings a second.
    double rate = 4;
    /// The magazine; 0: none.
    std::int64_t ammo = 12;
    double reload = 1.5;
    double range = 100;
    std::int64_t pellets = 1;
    double spread = 0;
    double bloom = 0;
    double recoil = 1;
    double falloff = 0;
    /// Damage factor on the head box.
    double headshot = 1;
    /// Projectile speed (m/s).
    double speed = 40;
    double radius = 0;
    double swing = 0.35;
    double arc = 90;
    /// Shot and projectile colour (0 to 1 each).
    std::optional<std::array<float, 3>> colour;
    double size = 0.3;
    bool operator==(const WeaponDef&) const = default;
};

/// The definition of the first `weapons` item equal to the name; none when no item is equal.
/// Each list item that is missing or of another kind takes the per-weapon default.
std::optional<WeaponDef> weapon_def_from(const WeaponsSettings& settings, std::string_view name);

/// The block's settings values (in declaration order) read through the table; none when the
/// `weapons` value is missing or no list (no weapons at all).
std::optional<WeaponsSettings> listed_weapons_settings(std::span<const Value> settings);

/// `weapon_def` from the block's settings values; none also when they list no weapons.
std::optional<WeaponDef> weapon_def(std::span<const Value> settings, std::string_view name);

}  // namespace morva::blocks
