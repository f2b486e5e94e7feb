/*
 * Gives kits a narrow set of calls on entities and physics. Most pass straight to a world
 * operation, while the pose functions work on the stored `Transform` themselves. Entities are
 * looked up by script id on every call, and the physics calls allow for a world that has no
 * physics.
 */
#include "morva/morva-world/kits/kit_engine.h"

#include <cmath>

#include "morva/morva-rotation/rotation.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/entities/destroy.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"

namespace morva::world {

std::optional<schema::Vec3> read_transform(const World& world, ScriptId id) {
    return position_of(world, id);
}

void set_component_at(World& world, ScriptId id, KindIndex kind, ValueList values) {
    set_component(world, id, kind, std::move(values));
}

void place_character(World& world, ScriptId player, schema::Vec3 position, float heading) {
    auto entity = entity_by_id(world, player);
    // A place that is no place would poison the body and every later move.
    if (!entity || !finite(position)) return;
    const PlayerBody* stored = world.store.get<PlayerBody>(*entity);
    if (!stored) return;
    // Works on a copy that is written back whole, so fields not set below, such as the contacts,
    // keep their values.
    PlayerBody body = *stored;
    // The physics body is moved along with the stored components; otherwise the two would disagree
    // about where the character stands. It gets the identity rotation, and the heading goes to
    // `Transform` only.
    if (world.physics) world.physics->set_body_pose(body.body, position, schema::Quat{});
    Motion motion;
    // Without a stored `Motion` the default one is used, and the insert below then adds the
    // component.
    if (const Motion* m = world.store.get<Motion>(*entity)) motion = *m;
    motion.velocity = schema::Vec3{};
    motion.state = MoveState::Walk;
    body.position = position;
    body.vertical_speed = 0.0f;
    body.grounded = true;
    // Both flags are set, so the stored state shows no change from airborne to grounded.
    body.was_grounded = true;
    // The three writes belong together; nothing runs between them on the world's thread.
    world.store.insert(*entity, Transform{position, rotation::heading_rotation(heading)});
    world.store.insert(*entity, body);
    world.store.insert(*entity, motion);
}

std::optional<BodyHandle> add_fixed_box(World& world, schema::Vec3 position,
                                        schema::Vec3 half_extents) {
    // The position is checked before physics sees it; `half_extents` are passed on unchecked, so
    // valid sizes are up to the caller.
    if (!world.physics || !finite(position)) return std::nullopt;
    return world.physics->add_fixed_body(physics::BoxShape{half_extents}, position, schema::Quat{});
}

base::Result<void> destroy_entity_at(World& world, ScriptId id) {
    return destroy_entity(world, id);
}

std::optional<KitPose> read_pose(const World& world, ScriptId id) {
    auto entity = entity_by_id(world, id);
    const Transform* t = entity ? world.store.get<Transform>(*entity) : nullptr;
    if (!t) return std::nullopt;
    // Only the yaw of the rotation is kept, so writing this heading back with `set_heading` drops
    // any tilt the entity had.
    return KitPose{t->position, rotation::rotation_yaw(t->rotation)};
}

void set_character_at(World& world, ScriptId player, schema::Vec3 position) {
    teleport_player(world, player, position);
}

void remove_physics_body(World& world, BodyHandle body) {
    if (world.physics) world.physics->remove_body(body);
}

void set_physics_batching(World& world, bool on) {
    if (world.physics) world.physics->set_deferred_updates(on);
}

void set_heading(World& world, ScriptId id, float heading) {
    auto entity = entity_by_id(world, id);
    const Transform* t = entity ? world.store.get<Transform>(*entity) : nullptr;
    if (!t) return;
    // The new `Transform` is complete before the insert starts, so the position is read through
    // `t` while that pointer is still good.
    world.store.insert(*entity, Transform{t->position, rotation::heading_rotation(heading)});
}

}  // namespace morva::world
