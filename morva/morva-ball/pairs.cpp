/*
 * Finds the touching pairs of an island, sorts them by the height of their lower ball and resolves
 * them one after another, each pair seeing the positions and velocities the earlier ones left. The
 * order lets support climb a stack in a single pass: a ball found to rest on a supported one is
 * flagged before the pairs in which it is the lower ball. The flags live in the caller's room and
 * must be clear on entry and on return.
 */
#include "morva/morva-ball/pairs.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "lib/base/assert.h"
#include "morva/morva-ball/ball_math.h"

namespace morva::ball {

namespace {

std::int32_t total_key(float f) {
    const auto bits = std::bit_cast<std::int32_t>(f);
    // For a negative float the mask flips all bits but the sign, so that a larger magnitude gives
    // a smaller integer: -2 gets a lower key than -1. Positive floats keep their bits.
    return bits ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 31) >> 1);
}

}  // namespace

bool float_total_less(float a, float b) { return total_key(a) < total_key(b); }

std::vector<std::pair<std::size_t, Vec3>> resolve_ball_pairs(std::span<const std::size_t> island,
                                                             std::span<WorkBall> balls, Vec3 up,
                                                             float b, const GroundNormals& ground,
                                                             std::span<BallOutcome> outcomes) {
    PairRoom room;
    resolve_ball_pairs_into(island, balls, up, b, ground, outcomes, room);
    return std::move(room.supports);
}

void resolve_ball_pairs_into(std::span<const std::size_t> island, std::span<WorkBall> balls,
                             Vec3 up, float b, const GroundNormals& ground,
                             std::span<BallOutcome> outcomes, PairRoom& room) {
    std::vector<BallPair>& pairs = room.pairs;
    std::vector<std::pair<std::size_t, Vec3>>& supports = room.supports;
    // Both lists are emptied before the early return below, since the caller reads room.supports
    // after every call and would otherwise apply supports from an earlier one.
    pairs.clear();
    supports.clear();
    for (std::size_t at = 0; at < island.size(); ++at) {
        for (std::size_t next = at + 1; next < island.size(); ++next) {
            const std::size_t i = island[at], j = island[next];
            const WorkBall& bi = balls[i];
            const WorkBall& bj = balls[j];
            // Radii of 0.1 give a skin of 0.002; from 0.25 upward it stays at 0.005.
            const float skin = std::clamp(0.02f * std::min(bi.radius, bj.radius), 0.0005f, 0.005f);
            const float reach = bi.radius + bj.radius + skin;
            const Vec3 d = bi.state.position - bj.state.position;
            if (!(reach * reach > dot(d, d))) continue;
            const float hi = dot(bi.state.position, up), hj = dot(bj.state.position, up);
            // At equal heights the ball that comes first in the island counts as the lower one.
            if (hj >= hi)
                pairs.push_back({i, j, hi});
            else
                pairs.push_back({j, i, hj});
        }
    }
    if (pairs.empty()) return;
    // No two pairs have the same lower and upper ball, so this order is total: an unstable sort
    // gives the one order there is, and needs no buffer.
    std::sort(pairs.begin(), pairs.end(), [](const BallPair& x, const BallPair& y) {
        // Comparing keys rather than floats keeps the order valid when a height is not a number,
        // which std::sort could not take with a plain comparison.
        if (total_key(x.height) != total_key(y.height)) return float_total_less(x.height, y.height);
        if (x.lower != y.lower) return x.lower < y.lower;
        return x.upper < y.upper;
    });

    // The flags of the island's balls only, cleared again at the end.
    std::vector<std::uint8_t>& resting = room.resting;
    if (resting.size() < balls.size()) resting.resize(balls.size(), 0);
    for (std::size_t i : island) {
        TOVLEN_ASSERT(resting[i] == 0, "an earlier call left a ball's resting flag set");
        // A dot product above 0.5 means a normal within 60 degrees of up.
        if (i < ground.size() && ground[i] && dot(*ground[i], up) > 0.5f) resting[i] = 1;
    }
    const float threshold = b + 0.3f;
    for (const BallPair& pair : pairs) {
        WorkBall& upper = balls[pair.upper];
        WorkBall& lower = balls[pair.lower];
        const Vec3 d = upper.state.position - lower.state.position;
        const float dist = length(d);
        // Balls with the same centre have no direction between them and are parted along up.
        const Vec3 n = usable_inverse(dist) ? d / dist : up;
        const float vertical = dot(n, up);
        const bool supported = vertical > 0.5f && resting[pair.lower] != 0;
        const float overlap = lower.radius + upper.radius - dist;
        if (overlap > 0) {
            // The share of the overlap the upper ball moves. Masses of 1 above and 3 below give
            // 0.75, so the lighter ball moves further; a supported lower ball stays put rather
            // than being pressed into the ground.
            const float w = supported ? 1.0f : lower.mass / (upper.mass + lower.mass);
            upper.state.position += n * (overlap * w);
            lower.state.position -= n * (overlap * (1 - w));
        }
        const float inverse_a = 1 / std::max(upper.mass, 0.001f);
        // Zero makes a supported ball immovable, and its rotation term is then zero too, so the
        // impulse changes neither its velocity nor its spin.
        const float inverse_b = supported ? 0.0f : 1 / std::max(lower.mass, 0.001f);
        const ContactBody a{upper.state.velocity, upper.state.spin, -n * upper.radius, inverse_a,
                            2.5f * inverse_a};
        const ContactBody o{lower.state.velocity, lower.state.spin, n * lower.radius, inverse_b,
                            2.5f * inverse_b};
        const float approach = -dot(upper.state.velocity - lower.state.velocity, n);
        const float e =
            approach < threshold ? 0.0f : std::clamp(upper.bounce * lower.bounce, 0.0f, 1.0f);
        if (const auto impulse =
                contact_impulse(a, o, n, e, upper.friction * lower.friction)) {
            const Vec3 j = impulse->impulse;
            upper.state.velocity += j * a.inverse_mass;
            const float arm_a = dot(a.arm, a.arm);
            if (arm_a > 0 && a.rotation_term > 0)
                upper.state.spin += cross(a.arm, j) * a.rotation_term / arm_a;
            lower.state.velocity -= j * o.inverse_mass;
            const float arm_b = dot(o.arm, o.arm);
            if (arm_b > 0 && o.rotation_term > 0)
                lower.state.spin += cross(o.arm, -j) * o.rotation_term / arm_b;
            outcomes[pair.upper].hits.push_back({HitKind::ball, pair.lower, impulse->approach});
            outcomes[pair.lower].hits.push_back({HitKind::ball, pair.upper, impulse->approach});
        }
        // This stands outside the impulse branch because a ball at rest on another has no approach
        // speed and still needs its support.
        if (vertical > 0.5f) {
            supports.emplace_back(pair.upper, n);
            if (supported) resting[pair.upper] = 1;
        }
    }
    // Only balls of this island can have been flagged, so clearing these restores the whole array
    // without touching every ball.
    for (std::size_t i : island) resting[i] = 0;
}

}  // namespace morva::ball
