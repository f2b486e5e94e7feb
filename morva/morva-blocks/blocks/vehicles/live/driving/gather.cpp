/*
 * Ties a physics gather to an object's lifetime; the physics world is not owned and must outlive
 * it, and without one both ends do nothing.
 */
#include "morva/morva-blocks/blocks/vehicles/live/driving/gather.h"

#include "morva/morva-physics/physics_world.h"

namespace morva::world::vehicle {

RegionGather::RegionGather(const World& world, schema::Vec3 low, schema::Vec3 high)
    : physics_(world.physics.get()) {
    if (physics_) physics_->gather_region(low, high);
}

RegionGather::~RegionGather() {
    if (physics_) physics_->end_gather();
}

}  // namespace morva::world::vehicle
