/*
 * Moves balls through one tick. solve_balls_into sanitises the input, groups balls that could meet
 * into islands and gives each island its own number of substeps. In a substep Island::run applies
 * gravity, resolves overlaps with the world and between balls, sweeps each ball and tests it
 * against the flippers, resolves the pairs again, then settles rolling and rotation. Ground
 * normals are gathered along the way and used by the second pair pass and by settle, so the order
 * matters. StepContacts spans all islands, so a body pushed by one island meets the next with its
 * changed velocity.
 */
#include "morva/morva-ball/solve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>

#include "morva/morva-ball/ball_math.h"
#include "morva/morva-ball/contact.h"
#include "morva/morva-ball/flipper.h"
#include "morva/morva-ball/pairs.h"

namespace morva::ball {

namespace {

Vec3 finite_or_zero(Vec3 v) { return finite(v) ? v : Vec3{}; }

// std::max(v, floor) would let a not-a-number v through; here it becomes the floor.
float at_least(float v, float floor) { return std::isnan(v) || v < floor ? floor : v; }

// The velocity scaled down to the speed cap; its length in double precision, so that huge
// components scale down rather than overflow.
Vec3 capped(Vec3 v) {
    const double x = v.x, y = v.y, z = v.z;
    const double speed = std::sqrt(x * x + y * y + z * z);
    // Callers pass a finite vector, so in double precision the squares cannot overflow and k is a
    // usable scale.
    if (!(speed > max_ball_speed)) return v;
    const double k = max_ball_speed / speed;
    return {static_cast<float>(x * k), static_cast<float>(y * k), static_cast<float>(z * k)};
}

// Makes the values the solver divides by usable: a unit rotation, and a radius and mass of at
// least 0.001. Bounce and friction pass unchanged, since the contact code limits the products it
// makes of them.
WorkBall sanitised(const BallBody& body) {
    WorkBall w;
    const Quat q = body.rotation;
    // The length in double precision: huge components must not overflow it.
    const double x = q.x, y = q.y, z = q.z, qw = q.w;
    const double ql = std::sqrt(x * x + y * y + z * z + qw * qw);
    const bool usable = std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
                        std::isfinite(q.w) && ql > 1e-6;
    w.state.rotation = usable ? Quat{static_cast<float>(x / ql), static_cast<float>(y / ql),
                                     static_cast<float>(z / ql), static_cast<float>(qw / ql)}
                              : Quat{};
    w.state.position = finite_or_zero(body.position);
    w.state.velocity = capped(finite_or_zero(body.velocity));
    w.state.spin = finite_or_zero(body.spin);
    w.radius = at_least(body.radius, 0.001f);
    w.mass = at_least(body.mass, 0.001f);
    w.bounce = body.bounce;
    w.friction = body.friction;
    w.roll = body.roll;
    return w;
}

float skin_of(const WorkBall& ball) { return std::clamp(0.02f * ball.radius, 0.0005f, 0.005f); }

// Union-find root with path halving.
std::size_t root_of(std::vector<std::size_t>& parent, std::size_t i) {
    while (parent[i] != i) {
        // Each step hangs a ball on its grandparent, which shortens the path for later lookups.
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

// The islands of balls that can meet within the tick, into `room.members` island after island
// (each island's balls ascending, the islands in the order of their lowest ball) with
// `room.island_starts`: where each island starts, then the end.
void find_islands(std::span<const WorkBall> balls, std::span<const float> reach, SolveRoom& room) {
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t>& parent = room.parent;
    parent.resize(balls.size());
    for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = i;
    for (std::size_t i = 0; i < balls.size(); ++i) {
        for (std::size_t j = i + 1; j < balls.size(); ++j) {
            // Each reach covers a ball's own travel in the tick plus its radius and skin, so two
            // balls farther apart than the sum are left to separate islands unless others link
            // them.
            if (!(length(balls[i].state.position - balls[j].state.position) < reach[i] + reach[j]))
                continue;
            const std::size_t a = root_of(parent, i), b = root_of(parent, j);
            // The smaller index always becomes the root, so a root is the lowest ball of its
            // island and the loop below meets it before the other members.
            if (a != b) parent[std::max(a, b)] = std::min(a, b);
        }
    }
    // Each root's island, numbered as the balls meet their roots in order; then each ball's.
    std::vector<std::size_t>& island_of_root = room.island_of_root;
    std::vector<std::size_t>& island_of = room.island_of;
    std::vector<std::size_t>& starts = room.island_starts;
    island_of_root.assign(balls.size(), none);
    island_of.resize(balls.size());
    starts.assign(1, 0);
    for (std::size_t i = 0; i < balls.size(); ++i) {
        const std::size_t root = root_of(parent, i);
        if (island_of_root[root] == none) {
            // starts holds one entry more than there are islands so far, so its size less one is
            // the next free number.
            island_of_root[root] = starts.size() - 1;
            starts.push_back(0);
        }
        island_of[i] = island_of_root[root];
    }
    // A counting sort by island, stable in the balls' order: `starts[k + 1]` first counts
    // island k, the running sums then make `starts[k]` where island k starts, each ball placed
    // moves its island's start on by one (so that it ends where the next island starts), and
    // one shift puts the starts back.
    for (std::size_t i = 0; i < balls.size(); ++i) ++starts[island_of[i] + 1];
    for (std::size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
    room.members.resize(balls.size());
    for (std::size_t i = 0; i < balls.size(); ++i) room.members[starts[island_of[i]]++] = i;
    // Running downward reads each start before it is overwritten.
    for (std::size_t k = starts.size() - 1; k > 0; --k) starts[k] = starts[k - 1];
    starts[0] = 0;
}

// Chooses enough substeps that neither the ball nor the tip of a nearby moving flipper travels
// more than half the ball's radius in one, as far as max_substeps allows.
unsigned substeps_of(const WorkBall& ball, std::span<const FlipperBar> flippers, float dt,
                     float gravity) {
    const float motion = length(ball.state.velocity) * dt + 0.5f * gravity * dt * dt;
    float flipper_motion = 0;
    for (const FlipperBar& bar : flippers) {
        // The farthest the hinge can be while bar and ball might still meet in this tick; bars
        // beyond it do not raise the count.
        const float near = std::max({bar.hinge_radius, bar.tip_radius, bar.half_height}) +
                           bar.length + ball.radius + motion;
        if (!(length(bar.hinge - ball.state.position) <= near)) continue;
        if (std::fabs(bar.target_angle - bar.angle) > 1e-6f)
            flipper_motion = std::max(flipper_motion, bar.length * std::fabs(bar.speed) * dt);
    }
    // A radius of 0.5 and a motion of 1 give 1 / 0.25 = 4 substeps.
    const double wanted = std::ceil(static_cast<double>(std::max(motion, flipper_motion)) /
                                    static_cast<double>(0.5f * ball.radius));
    unsigned count = 0;
    // Converting a double too large for the integer type is undefined, so huge and infinite counts
    // are caught before the cast.
    if (wanted >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        count = std::numeric_limits<std::uint32_t>::max();
    else if (wanted > 0)
        count = static_cast<unsigned>(wanted);
    count = std::min(count, max_substeps);
    return count == 0 ? 1 : count;
}

// The ordering of a contact: its shared key when the context has one, then its id.
std::tuple<bool, std::uint64_t, ColliderId> contact_order(const BallContext& context,
                                                          ColliderId id) {
    const auto key = context.order_keys.find(id);
    // false sorts before true, so contacts with a shared key come before those without one.
    if (key == context.order_keys.end()) return {true, 0, id};
    return {false, key->second, id};
}

// The working view of one island for its substeps. The spans and the ground normals cover all
// balls of the call and are indexed by ball, not by place in the island; room holds scratch lists
// that each ball's turn overwrites.
struct Island {
    const BallContext& context;
    std::span<const FlipperBar> flippers;
    std::span<WorkBall> balls;
    std::span<BallOutcome> outcomes;
    SolveRoom& room;
    StepContacts& step;
    GroundNormals& ground;
    Vec3 up;
    float gravity = 0;
    float b = 0;

    void world_contacts(std::size_t i) {
        if (!context.world) return;
        WorkBall& ball = balls[i];
        const float skin = skin_of(ball);
        std::vector<physics::Penetration>& contacts = room.contacts;
        // The query ball is larger by the skin, so a ball resting just off a surface still finds
        // its contact and its ground.
        context.world->shape_penetrations_into(
            physics::BallShape{ball.radius + skin}, ball.state.position, Quat{},
            [this, i](physics::BodyHandle id) { return ball_query_accepts(context, step, i, id); },
            contacts);
        // Ties of the key and id keep the query's order, as a stable sort would, without the
        // buffer one takes.
        std::vector<OrderedContact>& order = room.order;
        order.clear();
        for (std::size_t at = 0; at < contacts.size(); ++at) {
            const auto [unkeyed, key, id] = contact_order(context, contacts[at].body);
            order.push_back({unkeyed, key, id, at});
        }
        std::sort(order.begin(), order.end(), [](const OrderedContact& x, const OrderedContact& y) {
            return std::tie(x.unkeyed, x.key, x.id, x.at) < std::tie(y.unkeyed, y.key, y.id, y.at);
        });
        for (const OrderedContact& turn : order) {
            const physics::Penetration& c = contacts[turn.at];
            // Only real overlap moves the ball: with a skin of 0.002 a depth of 0.005 moves it
            // 0.003, while a depth of 0.001 moves nothing but still gets the response below.
            const float pen = c.depth - skin;
            if (pen > 0) ball.state.position += c.direction * pen;
            touch_world(context, step, ball, i, c.body, c.direction,
                        context.world->body_velocity(c.body), b, outcomes[i]);
            // Kept even if touch_world found no approach, because a resting ball needs its ground
            // normal for the pairs and for settle.
            keep_ground_normal(up, ground, i, c.direction);
        }
    }

    // Moves the ball by its velocity over h, stopping at each collider in its way, responding
    // there and going on with the new velocity for the time left. After four casts whatever motion
    // remains is dropped.
    void swept_move(std::size_t i, float h) {
        WorkBall& ball = balls[i];
        const float skin = skin_of(ball);
        if (!context.world) {
            ball.state.position += ball.state.velocity * h;
            return;
        }
        float remaining = h;
        unsigned casts = 0;
        std::vector<ColliderId>& skipped = room.skipped;
        std::vector<Vec3>& normals = room.normals;
        // The lists are shared by all balls through the room, so each move must start with them
        // empty.
        skipped.clear();
        normals.clear();
        Vec3 motion = ball.state.velocity * remaining;
        float len = length(motion);
        while (casts < 4 && len >= 1e-7f) {
            const Vec3 dir = motion / len;
            const auto hit = context.world->cast_shape(
                physics::BallShape{ball.radius}, ball.state.position, dir, len,
                [this, i, &skipped](physics::BodyHandle id) {
                    // Leaves out ignored bodies, those this ball already pushed in the call, and
                    // those the loop below found it was not moving into.
                    return ball_query_accepts(context, step, i, id) &&
                           std::find(skipped.begin(), skipped.end(), id) == skipped.end();
                });
            if (!hit) {
                ball.state.position += motion;
                break;
            }
            Vec3 normal = hit->normal;
            const ColliderId id = hit->body;
            // When the hit lies almost at the start, the direction of an overlap query on the same
            // body, if it finds one, replaces the normal of the cast.
            if (hit->distance < 0.25f * skin) {
                std::vector<physics::Penetration>& touching = room.touching;
                context.world->shape_penetrations_into(
                    physics::BallShape{ball.radius + skin}, ball.state.position, Quat{},
                    [id](physics::BodyHandle other) { return other == id; }, touching);
                if (!touching.empty()) normal = touching.front().direction;
            }
            // Counted before the skip below, so skipped colliders also use up casts and the loop
            // is bound to end.
            ++casts;
            const float dn = dot(dir, normal);
            // Motion along the surface or away from it is no impact. The collider is left out of
            // the remaining casts, or the same cast would report it again.
            if (dn > -0.001f) {
                skipped.push_back(id);
                continue;
            }
            const float toi = hit->distance;
            // Stops half a skin short of the surface, measured along the normal. With a skin of
            // 0.002 a head-on hit backs off 0.001 and one at dn = -0.5 backs off 0.002 along the
            // path. The floor of 0.05 limits this for shallow hits, and the outer maximum keeps
            // the ball from moving backward.
            ball.state.position +=
                dir * std::max(toi - 0.5f * skin / std::max(-dn, 0.05f), 0.0f);
            touch_world(context, step, ball, i, id, normal, context.world->body_velocity(id), b,
                        outcomes[i]);
            normals.push_back(normal);
            // toi is a distance, so dividing by len gives the share of the time used: 0.1 of 0.4
            // leaves three quarters of remaining.
            const float f = std::clamp(toi / len, 0.0f, 1.0f);
            remaining *= 1 - f;
            // touch_world has changed the velocity, so both direction and length are taken anew.
            motion = ball.state.velocity * remaining;
            len = length(motion);
        }
        for (Vec3 normal : normals) keep_ground_normal(up, ground, i, normal);
    }

    // Ends a ball's substep: slows its rolling if it has ground, limits velocity and spin, and
    // turns the rotation by the spin that is left.
    void settle(std::size_t i, float h) {
        WorkBall& ball = balls[i];
        BallState& s = ball.state;
        if (ground[i]) {
            const Vec3 g = *ground[i];
            const Vec3 vt = s.velocity - g * dot(s.velocity, g);
            const float decel = ball.roll * gravity * h;
            const float vl = length(vt);
            float f = 0;
            if (vl <= 1e-6f) {
                // With almost no speed along the ground there is no ratio to take, so the spin
                // decays by decel over the radius.
                f = std::max(1 - decel / std::max(ball.radius, 0.001f), 0.0f);
            } else {
                // The speed along the ground drops by decel but not below zero: 2 with a decel of
                // 0.5 gives f = 0.75. The spin takes the same factor, so a rolling ball keeps
                // rolling, and the velocity along the normal is untouched.
                f = std::max(vl - decel, 0.0f) / vl;
                s.velocity -= vt * (1 - f);
            }
            s.spin = s.spin * f;
        }
        // A velocity or spin grown past what a float holds (a tiny ball struck hard, a huge
        // gravity) is none at all.
        s.velocity = capped(finite_or_zero(s.velocity));
        s.spin = finite_or_zero(s.spin);
        const Vec3 turn = s.spin * h;
        const float theta = length(turn);
        // Without a turn there is no axis to divide out, and an infinite one has no usable sine,
        // so the rotation stays as it is.
        if (theta > 0 && std::isfinite(theta)) {
            const Vec3 axis = turn / theta;
            const float sine = std::sin(theta / 2);
            s.rotation = rotation::rotation_compose(
                Quat{axis.x * sine, axis.y * sine, axis.z * sine, std::cos(theta / 2)}, s.rotation);
        }
    }

    // A ball pushed past what a float holds (a huge ball deep in a wall, an absurd bounce)
    // stays where its substep began, at rest.
    static void keep_finite(BallState& s, Vec3 start) {
        // settle has already made velocity and spin finite, so the position alone decides.
        if (finite(s.position)) return;
        s.position = start;
        s.velocity = {};
        s.spin = {};
    }

    void run(std::span<const std::size_t> members, unsigned n, float dt, Vec3 gravity_vector) {
        const float h = dt / static_cast<float>(n);
        std::vector<Vec3>& starts = room.starts;
        starts.resize(members.size());
        for (unsigned sub = 0; sub < n; ++sub) {
            for (std::size_t k = 0; k < members.size(); ++k)
                starts[k] = balls[members[k]].state.position;
            // Ground belongs to a single substep; a ball that has left the floor must not keep its
            // old normal.
            for (std::size_t i : members) ground[i].reset();
            for (std::size_t i : members) {
                // Gravity comes before the contacts, so that they take out the fall it adds in the
                // same substep; b in the rest threshold stands for this gain.
                balls[i].state.velocity += gravity_vector * h;
                world_contacts(i);
            }
            resolve_ball_pairs_into(members, balls, up, b, ground, outcomes, room.pairs);
            // A ball held up by another gets ground this way, so settle slows its rolling as it
            // would on a floor.
            for (const auto& [i, normal] : room.pairs.supports)
                keep_ground_normal(up, ground, i, normal);
            const float t0 = std::max(static_cast<float>(sub) * h, 0.0f);
            const float t1 = std::max(static_cast<float>(sub) * h + h, 0.0f);
            for (std::size_t i : members) {
                // Taken just before the sweep, as flipper_contact compares it with the swept
                // position to notice a bar that passed the ball.
                const Vec3 before = balls[i].state.position;
                swept_move(i, h);
                for (std::size_t f = 0; f < flippers.size(); ++f)
                    flipper_contact(balls[i], before, flippers[f], f, t0, t1, h, b, outcomes[i]);
            }
            // The second pass parts balls that the sweeps and flippers have driven together, now
            // with the ground normals the sweeps found.
            resolve_ball_pairs_into(members, balls, up, b, ground, outcomes, room.pairs);
            for (const auto& [i, normal] : room.pairs.supports)
                keep_ground_normal(up, ground, i, normal);
            for (std::size_t k = 0; k < members.size(); ++k) {
                settle(members[k], h);
                keep_finite(balls[members[k]].state, starts[k]);
            }
            // One point per substep after the starting point, so a path ends with n + 1 points.
            for (std::size_t i : members) outcomes[i].path.push_back(balls[i].state.position);
        }
    }
};

}  // namespace

std::vector<BallOutcome> solve_balls(std::span<const BallBody> bodies,
                                     std::span<const FlipperBar> flippers,
                                     const BallContext& context, float dt) {
    SolveRoom room;
    std::vector<BallOutcome> outcomes;
    solve_balls_into(bodies, flippers, context, dt, room, outcomes);
    return outcomes;
}

void solve_balls_into(std::span<const BallBody> bodies, std::span<const FlipperBar> flippers,
                      const BallContext& context, float dt, SolveRoom& room,
                      std::vector<BallOutcome>& outcomes) {
    std::vector<WorkBall>& balls = room.balls;
    balls.clear();
    for (const BallBody& body : bodies) balls.push_back(sanitised(body));
    // Outcomes and their lists are reused: resized to the balls of this call and emptied, so
    // nothing from an earlier call remains.
    outcomes.resize(balls.size());
    for (std::size_t i = 0; i < balls.size(); ++i) {
        BallOutcome& o = outcomes[i];
        o.state = balls[i].state;
        o.hits.clear();
        o.path.clear();
        o.pushes.clear();
        o.path.push_back(balls[i].state.position);
    }
    // The outcomes are already filled, so a zero, negative or non-finite dt returns the sanitised
    // states with a path of one point.
    if (!(dt > 0) || !std::isfinite(dt) || balls.empty()) return;
    // A tick is never longer than a second; a longer one is stepped as one second.
    dt = std::min(dt, 1.0f);

    const Vec3 gravity_vector = finite(context.gravity) ? context.gravity : Vec3{};
    const float gravity = length(gravity_vector);
    // Without usable gravity there is no direction to oppose, and up falls back to +y.
    const Vec3 up = gravity > 0 && std::isfinite(gravity) ? -gravity_vector / gravity : Vec3{0, 1, 0};
    std::vector<float>& reach = room.reach;
    reach.resize(balls.size());
    for (std::size_t i = 0; i < balls.size(); ++i) {
        reach[i] = length(balls[i].state.velocity) * dt + 0.5f * gravity * dt * dt +
                   skin_of(balls[i]) + balls[i].radius;
    }
    StepContacts& step = room.step;
    step.pushed.resize(balls.size());
    // Resizing keeps the old sets, so each is cleared by hand; a leftover entry would hide a
    // collider from its ball.
    for (ColliderSet& pushed : step.pushed) pushed.clear();
    step.changes.clear();
    GroundNormals& ground = room.ground;
    ground.assign(balls.size(), std::nullopt);
    find_islands(balls, reach, room);
    for (std::size_t k = 0; k + 1 < room.island_starts.size(); ++k) {
        const std::span<const std::size_t> members =
            std::span<const std::size_t>(room.members)
                .subspan(room.island_starts[k], room.island_starts[k + 1] - room.island_starts[k]);
        unsigned n = 1;
        // The most demanding ball sets the count for its whole island, because its balls must step
        // together to meet; other islands are not slowed by it.
        for (std::size_t i : members) n = std::max(n, substeps_of(balls[i], flippers, dt, gravity));
        const float h = dt / static_cast<float>(n);
        // The last value is the speed gravity adds in one substep, which the contact code uses in
        // its rest threshold.
        Island island{context, flippers, balls, outcomes, room,
                      step,    ground,   up,    gravity,  h * gravity};
        island.run(members, n, dt, gravity_vector);
    }
    // Copied once all islands are done; until then the outcomes hold the starting states.
    for (std::size_t i = 0; i < balls.size(); ++i) outcomes[i].state = balls[i].state;
}

}  // namespace morva::ball
