#pragma once
// One broadphase walk around a vehicle shared by the queries of one of its steps: while a
// `RegionGather` lives, the physics world's queries inside its box take their candidates from
// that walk. Answers are the same as without it; a query outside the box walks as usual.

#include "morva/morva-world/world.h"

namespace morva::world::vehicle {

/// Gathers the colliders of the box from `low` to `high` (m) for as long as it lives.
class RegionGather {
  public:
    RegionGather(const World& world, schema::Vec3 low, schema::Vec3 high);
    ~RegionGather();
    RegionGather(const RegionGather&) = delete;
    RegionGather& operator=(const RegionGather&) = delete;

  private:
    const PhysicsWorld* physics_;
};

}  // namespace morva::world::vehicle
