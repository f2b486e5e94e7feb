#pragma once
// One broadphase walk shared by the queries of one step: while a `GatherScope` lives, the
// physics world's queries inside its box take their candidates from that walk. Answers are the
// same as without it; a query outside the box walks as usual.

#include "morva/morva-physics/physics_world.h"

namespace morva::physics {

/// Gathers the colliders of the box from `low` to `high` (m) for as long as it lives (see
/// `PhysicsWorld::gather_region`); nothing without a physics world.
class GatherScope {
  public:
    GatherScope(const PhysicsWorld* physics, Vec3 low, Vec3 high) : physics_(physics) {
        if (physics_) physics_->gather_region(low, high);
    }
    ~GatherScope() {
        if (physics_) physics_->end_gather();
    }
    GatherScope(const GatherScope&) = delete;
    GatherScope& operator=(const GatherScope&) = delete;

  private:
    const PhysicsWorld* physics_;
};

}  // namespace morva::physics
