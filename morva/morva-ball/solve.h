#pragma once
// One tick of the ball solver. Balls are sanitised, grouped into islands of balls that can
// meet within the tick, and each island is stepped in substeps small enough that no ball (and
// no flipper tip near it) moves more than half a ball radius per substep: gravity, world
// contacts, ball pairs, swept moves against thin colliders, flipper contacts, rolling
// resistance, the speed cap and spin. Deterministic for equal inputs: no clock, no random
// source, fixed iteration orders; hash maps serve look-ups only. The solver never moves world
// bodies; it reports the pushes it gives dynamic ones.

#include <span>
#include <vector>

#include "morva/morva-ball/ball_types.h"

namespace morva::ball {

/// The highest speed a ball keeps (m/s).
inline constexpr float max_ball_speed = 150;
/// The most substeps of an island in one tick.
inline constexpr unsigned max_substeps = 64;

/// One tick of `dt` seconds: one outcome per ball, in the order given.
std::vector<BallOutcome> solve_balls(std::span<const BallBody> bodies,
                                     std::span<const FlipperBar> flippers,
                                     const BallContext& context, float dt);

}  // namespace morva::ball
