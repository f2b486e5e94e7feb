/*
 * Swaps the collision shape of a character's body between the standing capsule and a disguise, and
 * keeps the Disguised component in step with it. A crouched character is first stood up in the
 * physics world and in its components, and only then does the body get its new shape.
 */
#include "morva/morva-world/scene/disguise.h"

#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/queries/part_shape.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace morva::world::scene {

void set_disguise(World& world, ScriptId id, std::optional<std::uint16_t> shape) {
    const auto entity = entity_by_id(world, id);
    if (!entity) return;
    const PlayerBody* body_ref = world.store.get<PlayerBody>(*entity);
    if (body_ref == nullptr) return;
    PlayerBody body = *body_ref;
    if (const Mover* mover_ref = world.store.get<Mover>(*entity);
        mover_ref && mover_ref->crouched) {
        Mover mover = *mover_ref;
        // The centre rises by the difference of the half heights, so the feet stay where they are:
        // half heights of 0.9 and 0.5 would lift it by 0.4. A standing capsule at the crouched
        // centre would reach below the feet.
        const Vec3 standing{body.position.x,
                            body.position.y + (standing_half_height - crouched_half_height),
                            body.position.z};
        if (world.physics) world.physics->set_body_pose(body.body, standing, schema::Quat{});
        // The physics body, PlayerBody and Transform each hold the position, so all three are set
        // to the same value.
        body.position = standing;
        mover.crouched = false;
        world.store.insert(*entity, body);
        world.store.insert(*entity, mover);
        if (const Transform* transform = world.store.get<Transform>(*entity)) {
            world.store.insert(*entity, Transform{standing, transform->rotation});
        }
    }
    // Stays the choice when no shape is given, which is how a disguise comes off.
    physics::ShapeDesc new_shape = physics::CapsuleShape{standing_half_height, character_radius};
    if (shape) {
        world.store.insert(*entity, Disguised{*shape});
        new_shape = disguise_body_shape(*shape);
    } else {
        world.store.remove<Disguised>(*entity);
    }
    if (world.physics) world.physics->set_body_shape(body.body, new_shape);
}

}  // namespace morva::world::scene
