/*
 * Resolves a ball against a turning, tapered bar as a flat problem in the plane through the hinge,
 * square to the axis. The bar's angles at both ends of the substep come from angle_at, which
 * counts time from the start of the tick, so bar.angle must stay the tick's starting angle
 * throughout. The ball is moved out of the end pose first, and then respond_to_contact changes its
 * velocity against the moving surface.
 */
#include "morva/morva-ball/flipper.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-ball/ball_math.h"

namespace morva::ball {

namespace {

// The rest direction turned by `angle` about the unit axis.
Vec3 bar_direction(Vec3 rest, Vec3 axis, float angle) {
    const float s = std::sin(angle / 2);
    return rotation::rotate_vector(Quat{axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)},
                                   rest);
}

float angle_at(const FlipperBar& bar, float t) {
    // With angle 0, target 1 and speed 10, t = 0.05 gives 0.5 and t = 0.2 stops at 1.
    const float w = std::fabs(bar.speed) * t;
    return bar.angle + std::clamp(bar.target_angle - bar.angle, -w, w);
}

}  // namespace

float step_flipper_angle(float angle, float target, float speed, float dt) {
    // A negative dt counts as 0, which keeps the clamp's bounds in order and the angle unchanged.
    const float a = std::max(dt, 0.0f) * std::fabs(speed);
    return angle + std::clamp(target - angle, -a, a);
}

void flipper_contact(WorkBall& ball, Vec3 before, const FlipperBar& bar, std::size_t index,
                     float t0, float t1, float h, float b, BallOutcome& outcome) {
    const float a_end = angle_at(bar, t1);
    const float a_start = angle_at(bar, t0);
    const float axis_length = length(bar.axis);
    if (!usable_inverse(axis_length)) return;
    const Vec3 n = bar.axis / axis_length;
    const float r = ball.radius;
    Vec3& p = ball.state.position;
    const Vec3 rel = p - bar.hinge;
    const float height = dot(rel, n);
    if (std::fabs(height) > bar.half_height + r) return;
    Vec3 proj = rel - n * height;
    const Vec3 u_end = bar_direction(bar.rest_direction, n, a_end);
    const Vec3 u_start = bar_direction(bar.rest_direction, n, a_start);
    const Vec3 side_end = cross(n, u_end);

    // A ball the bar swept across within the substep goes back to the side it came from.
    const float side_now = dot(proj, side_end);
    // The earlier position is measured against the bar's starting pose, so a change of sign means
    // that ball and bar passed each other, whichever of them moved.
    const float side_before = dot(before - bar.hinge, cross(n, u_start));
    const float along = dot(proj, u_end);
    if (side_now * side_before < 0 && std::fabs(side_before) >= 1e-6f && along >= -r &&
        along <= bar.length + r) {
        proj = proj - side_end * side_now + side_end * (std::copysign(1.0f, side_before) * 0.0001f);
    }

    const float r0 = std::max(bar.hinge_radius, 0.0f);
    const float r1 = std::max(bar.tip_radius, 0.0f);
    const float bar_length = std::max(bar.length, 1e-6f);
    const float x = dot(proj, u_end);
    const Vec3 q = proj - u_end * x;
    const float y = length(q);
    Vec3 side_direction;
    // A ball on the centre line has no side of its own: past an end it gets the bar's direction,
    // elsewhere a fixed side.
    if (usable_inverse(y))
        side_direction = q / y;
    else if (x <= 0 || x >= bar_length)
        side_direction = u_end * std::copysign(1.0f, x);
    else
        side_direction = side_end;
    // The sine of the taper: radii 0.3 and 0.1 on a bar of length 1 give 0.2. The clamp keeps c
    // above zero.
    const float s = std::clamp((r0 - r1) / bar_length, -0.999f, 0.999f);
    const float c = std::sqrt(1 - s * s);
    // The position along the slanted side, which runs from 0 at the hinge circle to bar_length * c
    // at the tip circle.
    const float k = x * c - s * y;
    Vec3 normal;
    float distance = 0;
    if (k < 0) {
        const float dl = length(proj);
        if (dl <= 1e-6f) return;
        normal = proj / dl;
        distance = dl - r0;
    } else if (k > bar_length * c) {
        const Vec3 d = proj - u_end * bar_length;
        const float dl = length(d);
        if (dl <= 1e-6f) return;
        normal = d / dl;
        distance = dl - r1;
    } else {
        distance = x * s + y * c - r0;
        normal = u_end * s + side_direction * c;
    }
    if (!(distance < r)) return;
    p += normal * (r - distance);
    // The mean turning speed over the substep, so a bar already at its target has a still surface.
    const float omega = h > 0 ? (a_end - a_start) / h : 0.0f;
    const Vec3 point = proj - normal * distance;
    const Vec3 surface_velocity = cross(n, point) * omega;
    const Vec3 velocity_before = ball.state.velocity;
    (void)respond_to_contact(ball, normal, surface_velocity, bar.material, false, 0, b);
    // The hit carries the size of the ball's velocity change, which is 0 when the response gave no
    // impulse.
    outcome.hits.push_back(
        {HitKind::flipper, index, length(velocity_before - ball.state.velocity)});
}

}  // namespace morva::ball
