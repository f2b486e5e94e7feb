/*
 * Passes a dynamic body on to the physics plane lock after ruling out other kinds, worlds without
 * physics and other views.
 */
#include "morva/kit-2d/plane.h"

#include "morva/morva-physics/physics_world.h"
#include "morva/morva-world/characters/move_settings.h"

namespace morva::kit2d {

void lock_body_to_plane(world::World& world, std::uint64_t body, std::uint8_t kind) {
    if (kind != 2 || !world.physics) return;
    if (world::world_view(world) != dravo::package::ViewKind::two_d_side) return;
    world.physics->lock_to_plane(body);
}

}  // namespace morva::kit2d
