#pragma once
// Balls of one island meeting each other: overlaps separated, momentum and spin exchanged, and
// stacking, where a ball resting on the ground (or on balls that do) holds up the ball above.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "morva/morva-ball/contact.h"

namespace morva::ball {

/// The order of floats as a total order: negative not-a-numbers first, then negative numbers,
/// −0 before +0, positive numbers, positive not-a-numbers last.
bool float_total_less(float a, float b);

/// Two balls of an island close enough to meet: the lower and the upper one along up, and the
/// lower one's height.
struct BallPair {
    std::size_t lower = 0;
    std::size_t upper = 0;
    float height = 0;
};

/// The room `resolve_ball_pairs_into` works in, kept by its caller between calls.
struct PairRoom {
    std::vector<BallPair> pairs;
    /// Per ball, whether it rests on the ground or on balls that do: all clear between calls.
    std::vector<std::uint8_t> resting;
    /// The supports the last call gave (upper ball, unit normal from the lower ball toward it).
    std::vector<std::pair<std::size_t, Vec3>> supports;
};

/// One pass over the island's pairs, bottom-up; gives the supports (upper ball, unit normal
/// from the lower ball toward it) for the ground normals.
std::vector<std::pair<std::size_t, Vec3>> resolve_ball_pairs(std::span<const std::size_t> island,
                                                             std::span<WorkBall> balls, Vec3 up,
                                                             float b, const GroundNormals& ground,
                                                             std::span<BallOutcome> outcomes);

/// The same in the room, the supports into `room.supports`: a room kept between calls allocates
/// nothing once it has grown to the island's pairs.
void resolve_ball_pairs_into(std::span<const std::size_t> island, std::span<WorkBall> balls,
                             Vec3 up, float b, const GroundNormals& ground,
                             std::span<BallOutcome> outcomes, PairRoom& room);

}  // namespace morva::ball
