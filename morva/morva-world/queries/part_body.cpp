/*
 * Takes the record off the entity first, then uses its handle to remove the physics body and the
 * index entry.
 */
#include "morva/morva-world/queries/part_body.h"

#include "morva/morva-world/characters/body.h"

namespace morva::world {

void remove_part_body(World& world, ScriptId id) {
    auto entity = entity_by_id(world, id);
    if (!entity) return;
    auto body = world.store.take<PartBody>(*entity);
    if (!body) return;
    if (world.physics) world.physics->remove_body(body->body);
    // Runs even without a physics world, so the index keeps no stale handle.
    forget_body(world, body->body);
}

}  // namespace morva::world
