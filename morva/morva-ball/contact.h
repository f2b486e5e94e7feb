#pragma once
// One response rule for every contact of a ball with something that is not a ball (a world
// collider found by a query, a swept hit, a flipper bar): restitution with a rest threshold,
// Coulomb friction with the spin of a solid sphere, a kick, and the push a dynamic body gets;
// the impulse it shares with the ball pairs pass; and the bookkeeping of one solver call.

#include <cstddef>
#include <optional>
#include <vector>

#include "morva/morva-ball/ball_types.h"

namespace morva::ball {

/// A ball's working values in one call: its state and its sanitised body values.
struct WorkBall {
    BallState state;
    float radius = 0.1f;
    float mass = 1;
    float bounce = 0;
    float friction = 0;
    float roll = 0;
};

/// A body in a contact: velocity, spin, arm from its centre to the contact point, inverse mass
/// and rotation term (2.5 / mass for a solid sphere, 0 for one that does not turn).
struct ContactBody {
    Vec3 velocity;
    Vec3 spin;
    Vec3 arm;
    float inverse_mass = 0;
    float rotation_term = 0;
};

/// An impulse on body A (B gets the opposite one) and the approach speed.
struct Impulse {
    Vec3 impulse;
    float approach = 0;
};

/// The impulse of a contact along `normal` (from B toward A) with restitution `e` and friction
/// `mu`; none when the bodies separate or rest, or neither can move.
std::optional<Impulse> contact_impulse(const ContactBody& a, const ContactBody& b, Vec3 normal,
                                       float e, float mu);

/// What a contact response did to the other body.
struct Response {
    bool pushed = false;
    /// The other's velocity change when pushed.
    Vec3 other_change;
    float approach = 0;
};

/// Changes the ball's velocity and spin for a contact; `b` is the substep's h × |gravity|.
std::optional<Response> respond_to_contact(WorkBall& ball, Vec3 normal, Vec3 other_velocity,
                                           const SurfaceMaterial& material, bool dynamic,
                                           float other_mass, float b);

/// The state of one solver call: the colliders each ball pushed and the velocity changes balls
/// gave each dynamic body.
struct StepContacts {
    std::vector<ColliderSet> pushed;
    ColliderMap<Vec3> changes;
};

/// Per ball, the normal most aligned with up among the contacts of one substep.
using GroundNormals = std::vector<std::optional<Vec3>>;

void keep_ground_normal(Vec3 up, GroundNormals& ground, std::size_t ball, Vec3 normal);

/// Whether the solver's queries for this ball may report the collider: not an ignored one, not
/// one the ball already pushed in this call.
bool ball_query_accepts(const BallContext& context, const StepContacts& step, std::size_t ball,
                        ColliderId id);

/// One world contact: the response against the collider's velocity plus the changes balls gave
/// it already, a push of a dynamic body, and a world hit.
void touch_world(const BallContext& context, StepContacts& step, WorkBall& ball,
                 std::size_t index, ColliderId id, Vec3 normal, Vec3 collider_velocity, float b,
                 BallOutcome& outcome);

}  // namespace morva::ball
