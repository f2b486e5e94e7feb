#pragma once
// The record of a part's body in the physics world, and its removal when the part goes.

#include <cstdint>

#include "morva/morva-physics/physics_types.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// A part's body: the pose and shape it was last built or moved with, its handle and its kind
/// (0 static, 1 kinematic, 2 dynamic). While an entity holds one, the handle names a live body
/// that the body index maps to the entity.
struct PartBody {
    schema::Quat rotation;
    physics::ShapeDesc shape;
    physics::BodyHandle body = 0;
    schema::Vec3 position;
    std::uint8_t kind = 0;
};

/// Takes the entity's `PartBody` off and removes its body and its body-index entry; nothing
/// for an unknown id or an entity without one.
void remove_part_body(World& world, ScriptId id);

}  // namespace morva::world
