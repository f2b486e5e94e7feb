#pragma once
// The world entries genre kits call directly: read a position or pose, write a component,
// destroy an entity, teleport a player, set a character down with a heading, turn an entity,
// add and remove fixed collision boxes with batched structure updates, and find a block's
// configuration. Apart from `place_character` and `set_heading` each forwards to the world's
// own operation with its arguments, result and refusals. Missing entities, components or
// blocks give none or change nothing.

#include <optional>

#include "lib/base/error.h"
#include "morva/morva-world/world.h"

namespace morva::world {

using physics::BodyHandle;

/// A position (m) and a heading (rad, in (−π, π]).
struct KitPose {
    schema::Vec3 position;
    float heading = 0.0f;
    bool operator==(const KitPose&) const = default;
};

/// The entity's `Transform` position, as `position_of`.
std::optional<schema::Vec3> read_transform(const World& world, ScriptId id);

/// Writes the component, as `set_component`.
void set_component_at(World& world, ScriptId id, KindIndex kind, ValueList values);

/// Sets the player's character down at `position` (m) facing `heading` (rad; not finite: the
/// identity): the body goes there, `Transform`, `PlayerBody` (grounded, no vertical speed,
/// contacts kept) and `Motion` (no velocity, state walk; missing: a zero one) are written at
/// once. A vehicle seat and the `Mover` stay; no placement is counted. Nothing without a
/// `PlayerBody` or for a position that is not finite.
void place_character(World& world, ScriptId player, schema::Vec3 position, float heading);

/// Adds a fixed box body at `position` with `half_extents` (m), identity rotation; it is not
/// recorded in the body index: the caller keeps the handle and removes the body itself. None
/// for a position that is not finite (or a world without physics).
std::optional<BodyHandle> add_fixed_box(World& world, schema::Vec3 position,
                                        schema::Vec3 half_extents);

/// Destroys the entity, as `destroy_entity` (with its refusals).
base::Result<void> destroy_entity_at(World& world, ScriptId id);

/// The entity's `Transform` position and heading; none without entity or `Transform`.
std::optional<KitPose> read_pose(const World& world, ScriptId id);

/// Teleports the player, as `teleport_player`.
void set_character_at(World& world, ScriptId player, schema::Vec3 position);

/// Removes the body from the physics world; an unknown handle changes nothing.
void remove_physics_body(World& world, BodyHandle body);

/// Switches the physics world's deferred structure updates on or off (off refreshes once when
/// something changed meanwhile).
void set_physics_batching(World& world, bool on);

/// Turns the entity's `Transform` to `heading` (rad; not finite: the identity), position kept;
/// the body is not turned. Nothing without a `Transform`.
void set_heading(World& world, ScriptId id, float heading);

}  // namespace morva::world
