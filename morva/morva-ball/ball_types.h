#pragma once
// The records of the ball solver: the balls and flipper bars it is given, the context through
// which it queries the static world, and what comes back for each ball (its new state, what it
// hit, the path it took and the pushes it gave dynamic bodies). Metres, seconds, kilograms,
// radians; 32-bit floats throughout.

#include <cstdint>
#include <vector>

#include "morva/morva-ball/collider_tables.h"
#include "morva/morva-physics/physics_world.h"
#include "morva/morva-rotation/rotation.h"

namespace morva::ball {

using rotation::Quat;
using rotation::Vec3;

/// The surface a ball meets: restitution and friction factors and a kick along the normal.
struct SurfaceMaterial {
    float bounce = 1;
    float friction = 1;
    /// m/s added along the normal on an approaching contact.
    float kick = 0;
    bool operator==(const SurfaceMaterial&) const = default;
};

/// One ball as the solver is given it.
struct BallBody {
    Quat rotation;
    Vec3 position;
    Vec3 velocity;
    /// Angular velocity about world axes (rad/s).
    Vec3 spin;
    float radius = 0.1f;
    float bounce = 0.6f;
    float friction = 0.4f;
    float roll = 0.01f;
    float mass = 1;
};

/// A flipper: a tapered rounded bar swinging about a hinge axis.
struct FlipperBar {
    /// A point on the hinge axis at the bar's mid height.
    Vec3 hinge;
    /// The hinge axis; any length above 0.
    Vec3 axis{0, 1, 0};
    /// Unit direction from the hinge toward the tip at angle 0.
    Vec3 rest_direction{1, 0, 0};
    /// Hinge to tip centre.
    float length = 1;
    float hinge_radius = 0.1f;
    float tip_radius = 0.05f;
    /// Half the bar's extent along the axis.
    float half_height = 0.1f;
    /// The angle at the start of the tick, and the one it swings toward.
    float angle = 0;
    float target_angle = 0;
    /// Swing speed (rad/s); its sign is ignored.
    float speed = 0;
    SurfaceMaterial material;
};

/// What all balls of one call share. A caller that keeps one between calls and fills it anew
/// allocates nothing once its tables have held a call's entries (see `collider_tables.h`).
struct BallContext {
    /// The world the contact and sweep queries go to; none: balls meet only each other and
    /// the flippers.
    const physics::PhysicsWorld* world = nullptr;
    /// Colliders every query skips (the ones the solver handles itself).
    ColliderSet ignored;
    /// Materials by collider; a missing one is bounce 1, friction 1, kick 0.
    ColliderMap<SurfaceMaterial> surfaces;
    /// Masses of dynamic bodies; an id present here is dynamic.
    ColliderMap<float> masses;
    /// Keys that order contacts the same way on worlds whose handles differ (a server world and
    /// a client's mirror): contacts are taken by ascending key, then id. A collider without
    /// a key comes after every keyed one.
    ColliderMap<std::uint64_t> order_keys;
    Vec3 gravity{0, -20, 0};
};

/// What a ball's contact met.
enum class HitKind : std::uint64_t { world = 0, flipper = 1, ball = 2 };

struct BallHit {
    HitKind kind = HitKind::world;
    /// The collider id, the flipper's index or the other ball's index.
    std::uint64_t other = 0;
    /// Approach speed along the normal; for a flipper, the size of the velocity change.
    float speed = 0;
    bool operator==(const BallHit&) const = default;
};

/// A velocity change a ball gave a dynamic body; the caller applies it.
struct BallPush {
    ColliderId id = 0;
    Vec3 change;
    bool operator==(const BallPush&) const = default;
};

/// A ball's moving state.
struct BallState {
    Quat rotation;
    Vec3 position;
    Vec3 velocity;
    Vec3 spin;
    bool operator==(const BallState&) const = default;
};

struct BallOutcome {
    BallState state;
    std::vector<BallHit> hits;
    /// The sanitised start, then the position at the end of every substep.
    std::vector<Vec3> path;
    std::vector<BallPush> pushes;
    bool operator==(const BallOutcome&) const = default;
};

}  // namespace morva::ball
