#pragma once
// A ball against a flipper bar in one substep: the bar's pose at the substep's end, a guard
// that returns a ball the bar swept across to the side it came from, the closest feature of the
// tapered bar (hinge circle, tip circle or a straight side), and the contact response with the
// bar's moving surface.

#include <cstddef>

#include "morva/morva-ball/contact.h"

namespace morva::ball {

/// The angle after `dt`: `angle` moved toward `target` by at most `dt` × |speed|.
float step_flipper_angle(float angle, float target, float speed, float dt);

/// The contact of the ball (at its current position; `before` its position before this
/// substep's swept move) with the flipper over the substep from `t0` to `t1` (s into the tick,
/// `h` long); a touching ball gets a kind-1 hit.
void flipper_contact(WorkBall& ball, Vec3 before, const FlipperBar& bar, std::size_t index,
                     float t0, float t1, float h, float b, BallOutcome& outcome);

}  // namespace morva::ball
