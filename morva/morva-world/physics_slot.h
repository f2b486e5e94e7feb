#pragma once
// The world's slot for its physics world. The physics subsystem derives its world from this
// base; the world core only owns it and never calls into it.

namespace morva::world {

/// The physics world a `World` owns (bodies, characters, queries), behind its own interface.
class PhysicsWorld {
  public:
    virtual ~PhysicsWorld() = default;
};

}  // namespace morva::world
