#pragma once
// The destructive half of the physics-play block: blasts that hurt and push players and parts
// with a falloff and a line-of-sight test, damage of breakable parts with hit confirmation,
// explosives lit by damage and gone off after their fuse, parts that shatter into short-lived
// debris and drop loot, ragdolls, and the `blast` system that runs them each tick.

#include <optional>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// One blast.
struct ExplosionSpec {
    std::optional<ScriptId> source;
    schema::Vec3 position;
    float radius = 5;
    float damage = 50;
    float force = 18;
    /// Whether it damages parts, and players through the health block.
    bool parts = true;
    bool players = true;
};

void explode_at(world::World& world, const ExplosionSpec& spec);

/// Damages a breakable or explosive part; the health left (0 for an explosive without
/// `Breakable`), none for any other entity.
std::optional<double> damage_part(world::World& world, ScriptId part, double amount,
                                  std::optional<ScriptId> source, std::optional<schema::Vec3> hit);

/// Lights an `Explosive`: at once when `immediate`, else after its fuse; an earlier time stands.
void light_fuse(world::World& world, ScriptId entity, std::optional<ScriptId> source,
                bool immediate);

/// Shatters a part into debris, drops its loot and raises `Broken`.
void break_part(world::World& world, ScriptId part, std::optional<ScriptId> source,
                std::optional<schema::Vec3> hit);

void emit_exploded(world::World& world, schema::Vec3 position, std::optional<ScriptId> source);

void start_ragdoll(world::World& world, ScriptId player, double until);
void end_ragdoll(world::World& world, ScriptId player);

/// The `blast` system.
void blast_system(world::World& world);

}  // namespace morva::blocks
