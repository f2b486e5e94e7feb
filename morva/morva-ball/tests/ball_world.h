#pragma once
// Small real physics worlds for the ball solver's tests: a floor, walls and boxes as fixed
// bodies, and a context with gravity (0, −20, 0).

#include <memory>

#include "morva/morva-ball/ball_types.h"
#include "morva/morva-physics/physics_world.h"

namespace morva::ball::testing {

struct BallWorld {
    std::unique_ptr<physics::PhysicsWorld> physics = physics::new_physics_world();
    BallContext context;

    BallWorld() { context.world = physics.get(); }
    /// A fixed box of full size `size` centred at `at`.
    ColliderId box(Vec3 at, Vec3 size, Quat turn = {}) {
        return physics->add_fixed_body(
            physics::BoxShape{{size.x / 2, size.y / 2, size.z / 2}}, at, turn);
    }
    /// A floor whose top is at y = 0.
    ColliderId floor() { return box({0, -0.5f, 0}, {100, 1, 100}); }
};

/// A ball of radius `radius` at `at` moving at `velocity`.
inline BallBody ball_at(Vec3 at, Vec3 velocity = {}, float radius = 0.1f) {
    BallBody b;
    b.position = at;
    b.velocity = velocity;
    b.radius = radius;
    return b;
}

/// The body a ball's outcome gives for the next tick.
inline BallBody carried_on(BallBody body, const BallOutcome& outcome) {
    body.rotation = outcome.state.rotation;
    body.position = outcome.state.position;
    body.velocity = outcome.state.velocity;
    body.spin = outcome.state.spin;
    return body;
}

}  // namespace morva::ball::testing
