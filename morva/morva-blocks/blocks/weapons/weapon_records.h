#pragma once
// The weapons block's records: its components (`Armed`, `Shot`, `HitConfirm`, `Projectile`) and
// its events' payloads, each a struct with its one field table, from which the declaration's
// fields or parameters, the defaults, the reads and the writes all come. The member
// initialisers are the defaults.

#include <cstdint>
#include <optional>
#include <string>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// An entity's `Armed`: its weapon, the shots left and whether it is reloading.
struct ArmedState {
    std::string weapon;
    std::int64_t ammo = 0;
    bool reloading = false;
    bool operator==(const ArmedState&) const = default;
    static const FieldTable<ArmedState>& table();
};

/// A shooter's latest `Shot`: its number, where it left, its direction, where its first pellet
/// stopped, and its kind (the index of "hitscan", "melee" or "projectile").
struct ShotRecord {
    std::int64_t seq = 0;
    schema::Vec3 origin;
    schema::Vec3 dir;
    schema::Vec3 hit;
    std::uint16_t kind = 0;
    bool operator==(const ShotRecord&) const = default;
    static const FieldTable<ShotRecord>& table();
};

/// A shooter's latest `HitConfirm`: its number, whom it hit, for how much, and where.
struct HitConfirmRecord {
    std::int64_t seq = 0;
    std::optional<ScriptId> target;
    double damage = 0;
    bool headshot = false;
    bool kill = false;
    schema::Vec3 position;
    bool operator==(const HitConfirmRecord&) const = default;
    static const FieldTable<HitConfirmRecord>& table();
};

/// A `Projectile` in flight: its weapon, who shot it, its velocity (m/s) and the range left (m).
struct ProjectileRecord {
    std::string weapon;
    std::optional<ScriptId> owner;
    schema::Vec3 velocity;
    double left = 0;
    bool operator==(const ProjectileRecord&) const = default;
    static const FieldTable<ProjectileRecord>& table();
};

/// `Fired`, `Reloaded` and `Swung`: a player's weapon.
struct WeaponUse {
    std::optional<ScriptId> player;
    std::string weapon;
    bool operator==(const WeaponUse&) const = default;
    static const FieldTable<WeaponUse>& table();
};

/// `Hit`: a target a player's weapon hit.
struct WeaponHit {
    std::optional<ScriptId> player;
    std::optional<ScriptId> target;
    std::string weapon;
    double damage = 0;
    bool headshot = false;
    schema::Vec3 position;
    bool operator==(const WeaponHit&) const = default;
    static const FieldTable<WeaponHit>& table();
};

/// `Exploded`: where a weapon's projectile burst.
struct WeaponExploded {
    std::optional<ScriptId> owner;
    std::string weapon;
    schema::Vec3 position;
    bool operator==(const WeaponExploded&) const = default;
    static const FieldTable<WeaponExploded>& table();
};

/// `HitPart`: a part (no target with health) a player's weapon hit.
struct WeaponHitPart {
    std::optional<ScriptId> player;
    std::optional<ScriptId> part;
    std::string weapon;
    schema::Vec3 position;
    bool operator==(const WeaponHitPart&) const = default;
    static const FieldTable<WeaponHitPart>& table();
};

}  // namespace morva::blocks
