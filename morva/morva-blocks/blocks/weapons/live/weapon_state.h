#pragma once
// The weapons block's per-entity state: the replicated `Armed` (weapon, shots left, reloading)
// and the private `Timing` (kept magazines, the swing in progress, the last item seen, the last
// shot, the reload end and the bloom built up), with the block's settings and definitions as
// its rules read them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/weapons/reads/weapons_context.h"
#include "morva/morva-blocks/blocks/weapons/weapon_def.h"
#include "morva/morva-blocks/blocks/weapons/weapon_records.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks::weapons {

/// A melee swing under way.
struct Swing {
    /// Entities and parts already struck by this swing.
    std::vector<ScriptId> hits;
    /// The tick it began.
    std::uint32_t start = 0;
    /// The view when it began (rad).
    float yaw = 0;
    float pitch = 0;
    bool operator==(const Swing&) const = default;
};

/// Kept on each entity that has fired, reloaded, been armed or switched items; never
/// replicated and never seen by scripts.
struct Timing {
    /// Shots left of the weapons switched away from.
    std::vector<std::pair<std::string, std::int64_t>> kept_magazines;
    std::optional<Swing> current_swing;
    /// The inventory item last seen equipped (with `as_items`).
    std::optional<std::string> last_item;
    std::optional<std::uint32_t> last_shot;
    std::optional<std::uint32_t> reload_end;
    /// Extra spread (degrees) built up by recent shots.
    double current_bloom = 0;
    bool operator==(const Timing&) const = default;
};

/// The definition of a listed weapon in this world; none when it is not listed.
std::optional<WeaponDef> weapon_by_name(const world::World& world, std::string_view name);

/// The entity's `Armed`; none without one.
std::optional<ArmedState> armed_of(const world::World& world, ScriptId entity);

/// Writes the whole `Armed`; whether the write took.
bool set_armed(world::World& world, ScriptId entity, const ArmedState& armed);

/// A copy of the entity's `Timing`, or an empty one.
Timing read_timing(const world::World& world, ScriptId entity);

/// Inserts or replaces the entity's `Timing`; nothing when the entity does not exist.
void write_timing(world::World& world, ScriptId entity, Timing timing);

/// Seconds as ticks at the world's rate: max(round(rate × seconds), 1), held to 32 bits.
std::uint32_t seconds_to_ticks(const world::World& world, double seconds);

/// Starts a reload: `reload_end` = now + the reload ticks (the `Timing` written) and `Armed`
/// set reloading with the given shots.
void start_reload(world::World& world, ScriptId entity, const WeaponDef& def, Timing timing,
                  std::int64_t ammo);

}  // namespace morva::blocks::weapons
