/*
 * Computes the impulse between two bodies closing on each other, applies it to a ball and records
 * the outcome. touch_world looks up the collider's surface and mass, and respond_to_contact builds
 * the two bodies for contact_impulse and changes the ball. A push is stored in StepContacts for
 * the rest of the solver call: ball_query_accepts then hides that body from the ball that pushed
 * it, while later touches add the stored change to the body's velocity.
 */
#include "morva/morva-ball/contact.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-ball/ball_math.h"

namespace morva::ball {

std::optional<Impulse> contact_impulse(const ContactBody& a, const ContactBody& b, Vec3 n,
                                       float e, float mu) {
    const float r = dot(a.velocity - b.velocity, n);
    // The negated test also turns away a not-a-number speed.
    if (!(r < 0)) return std::nullopt;
    const float inverse = a.inverse_mass + b.inverse_mass;
    if (!(inverse > 0)) return std::nullopt;
    const Vec3 w = (a.velocity + cross(a.spin, a.arm)) - (b.velocity + cross(b.spin, b.arm));
    const Vec3 t = w - n * dot(w, n);
    // With e = 0.5, r = -2 and inverse = 1, m is 3: 2 stops the approach and 1 sends the bodies
    // apart.
    const float m = -(1 + e) * r / inverse;
    Vec3 j = n * m;
    const float tl = length(t);
    if (tl > 0 && std::isfinite(tl)) {
        // The impulse that would just stop the slide at the contact point, turning included. For a
        // unit mass on a fixed body the divisor is 1 + 2.5, so a slide of 7 needs 2; with mu = 0.5
        // and m = 3 the cap holds it to 1.5.
        float jt = tl / (inverse + a.rotation_term + b.rotation_term);
        const float cap = std::max(mu, 0.0f) * m;
        if (std::isnan(jt) || jt > cap) jt = cap;
        j -= t * (jt / tl);
    }
    return Impulse{j, -r};
}

std::optional<Response> respond_to_contact(WorkBall& ball, Vec3 n, Vec3 other_velocity,
                                           const SurfaceMaterial& material, bool dynamic,
                                           float other_mass, float b) {
    BallState& s = ball.state;
    const float approach = -dot(s.velocity - other_velocity, n);
    // Gravity alone adds b to the approach in a substep, so without this threshold a resting ball
    // would keep bouncing.
    const float e =
        approach < b + 0.3f ? 0.0f : std::clamp(ball.bounce * material.bounce, 0.0f, 1.0f);
    const float mu = std::max(material.friction * ball.friction, 0.0f);
    // Without restitution even a dynamic body counts as immovable and gets no push.
    const bool pushed = e > 0 && dynamic && other_mass > 0;
    const float rotation_term = 2.5f / ball.mass;
    const ContactBody a{s.velocity, s.spin, -n * ball.radius, 1 / ball.mass, rotation_term};
    const ContactBody o{other_velocity, {}, {}, pushed ? 1 / other_mass : 0.0f, 0};
    const auto impulse = contact_impulse(a, o, n, e, mu);
    if (!impulse) return std::nullopt;
    const Vec3 j = impulse->impulse;
    s.velocity += j / ball.mass;
    const float arm2 = dot(a.arm, a.arm);
    // For a solid sphere 2.5 / (mass × radius²) is the inverse moment of inertia: mass 2 and
    // radius 0.5 give 1.25 / 0.25 = 5.
    if (rotation_term > 0 && arm2 > 0) s.spin += cross(a.arm, j) * rotation_term / arm2;
    if (material.kick > 0) s.velocity += n * material.kick;
    Response out;
    out.pushed = pushed;
    if (pushed) out.other_change = -j / other_mass;
    out.approach = impulse->approach;
    return out;
}

void keep_ground_normal(Vec3 up, GroundNormals& ground, std::size_t ball, Vec3 normal) {
    if (ball >= ground.size()) return;
    const float d = dot(up, normal);
    if (!(d > 0)) return;
    // On a tie the earlier normal stays.
    if (!ground[ball] || d > dot(up, *ground[ball])) ground[ball] = normal;
}

bool ball_query_accepts(const BallContext& context, const StepContacts& step, std::size_t ball,
                        ColliderId id) {
    if (context.ignored.contains(id)) return false;
    return ball >= step.pushed.size() || !step.pushed[ball].contains(id);
}

void touch_world(const BallContext& context, StepContacts& step, WorkBall& ball,
                 std::size_t index, ColliderId id, Vec3 normal, Vec3 collider_velocity, float b,
                 BallOutcome& outcome) {
    const auto surface = context.surfaces.find(id);
    const SurfaceMaterial material =
        surface == context.surfaces.end() ? SurfaceMaterial{} : surface->second;
    const auto mass = context.masses.find(id);
    const bool dynamic = mass != context.masses.end();
    Vec3 other = collider_velocity;
    if (const auto change = step.changes.find(id); change != step.changes.end())
        other += change->second;
    const auto response = respond_to_contact(ball, normal, other, material, dynamic,
                                             dynamic ? mass->second : 0.0f, b);
    // A contact without an impulse leaves no hit and no push.
    if (!response) return;
    if (response->pushed) {
        step.changes[id] += response->other_change;
        if (index < step.pushed.size()) step.pushed[index].insert(id);
        outcome.pushes.push_back({id, response->other_change});
    }
    outcome.hits.push_back({HitKind::world, id, response->approach});
}

}  // namespace morva::ball
