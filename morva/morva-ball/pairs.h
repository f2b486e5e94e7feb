#pragma once
// Balls of one island meeting each other: overlaps separated, momentum and spin exchanged, and
// stacking, where a ball resting on the ground (or on balls that do) holds up the ball above.

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "morva/morva-ball/contact.h"

namespace morva::ball {

/// The order of floats as a total order: negative not-a-numbers first, then negative numbers,
/// −0 before +0, positive numbers, positive not-a-numbers last.
bool float_total_less(float a, float b);

/// One pass over the island's pairs, bottom-up; gives the supports (upper ball, unit normal
/// from the lower ball toward it) for the ground normals.
std::vector<std::pair<std::size_t, Vec3>> resolve_ball_pairs(std::span<const std::size_t> island,
                                                             std::span<WorkBall> balls, Vec3 up,
                                                             float b, const GroundNormals& ground,
                                                             std::span<BallOutcome> outcomes);

}  // namespace morva::ball
