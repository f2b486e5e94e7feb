#pragma once
// One tick of the ball solver. Balls are sanitised, grouped into islands of balls that can
// meet within the tick, and each island is stepped in substeps small enough that no ball (and
// no flipper tip near it) moves more than half a ball radius per substep: gravity, world
// contacts, ball pairs, swept moves against thin colliders, flipper contacts, rolling
// resistance, the speed cap and spin. Deterministic for equal inputs: no clock, no random
// source, fixed iteration orders; the context's tables serve look-ups only. The solver never
// moves world bodies; it reports the pushes it gives dynamic ones. `solve_balls_into` does the
// same in room its caller keeps, so that a steady caller allocates nothing.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "morva/morva-ball/ball_types.h"
#include "morva/morva-ball/contact.h"
#include "morva/morva-ball/pairs.h"

namespace morva::ball {

/// The highest speed a ball keeps (m/s).
inline constexpr float max_ball_speed = 150;
/// The most substeps of an island in one tick.
inline constexpr unsigned max_substeps = 64;

/// One tick of `dt` seconds: one outcome per ball, in the order given.
std::vector<BallOutcome> solve_balls(std::span<const BallBody> bodies,
                                     std::span<const FlipperBar> flippers,
                                     const BallContext& context, float dt);

/// A world contact of a ball in the order the solver answers it: by the collider's shared key
/// (keyed ones first), then its id, then its place in the query's answer.
struct OrderedContact {
    bool unkeyed = false;
    std::uint64_t key = 0;
    ColliderId id = 0;
    std::size_t at = 0;
};

/// The room `solve_balls_into` works in, kept by its caller between calls. Every list is
/// emptied, never freed, so that a caller who steps the same scene tick after tick allocates
/// nothing once the room has grown to it; what it holds between calls means nothing.
struct SolveRoom {
    std::vector<WorkBall> balls;
    /// How far each ball can reach within the tick (m).
    std::vector<float> reach;
    /// The islands: union-find parents, each root's and each ball's island, the balls island
    /// after island and where each island starts (then the end).
    std::vector<std::size_t> parent, island_of_root, island_of, members, island_starts;
    StepContacts step;
    GroundNormals ground;
    /// The positions of an island's balls at the start of a substep.
    std::vector<Vec3> starts;
    /// One ball's world contacts and the order they are answered in.
    std::vector<physics::Penetration> contacts;
    std::vector<OrderedContact> order;
    /// One swept move's colliders left out, the normals it met and what the ball touches.
    std::vector<ColliderId> skipped;
    std::vector<Vec3> normals;
    std::vector<physics::Penetration> touching;
    PairRoom pairs;
};

/// The same tick in kept room: the outcomes into `outcomes` (resized to one per ball), each
/// outcome's lists emptied first and their room kept. The same answers as `solve_balls`.
void solve_balls_into(std::span<const BallBody> bodies, std::span<const FlipperBar> flippers,
                      const BallContext& context, float dt, SolveRoom& room,
                      std::vector<BallOutcome>& outcomes);

}  // namespace morva::ball
