#include "morva/morva-blocks/blocks/vehicles/live/driving/motion.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "morva/morva-blocks/blocks/vehicles/reads/vehicles_context.h"
#include "morva/morva-physics/gather_scope.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/characters/move_queries.h"
#include "morva/morva-world/queries/world_ops.h"

namespace morva::world::vehicle {

namespace {

float sign_of(float v) { return std::signbit(v) ? -1.0f : 1.0f; }

// Moves a tilt toward 0 by `step`, never past it.
float settle(float angle, float step) {
    return angle > 0.0f ? std::max(angle - step, 0.0f) : std::min(angle + step, 0.0f);
}

bool water_under(const World& world, float x, float bottom, float z, float& surface) {
    for (float y : {bottom + 0.05f, bottom - 1.0f}) {
        const WaterInfo water = water_volume_at(world, {x, y, z});
        if (water.found) {
            surface = water.surface;
            return true;
        }
    }
    return false;
}

// One drive tick's working state, handed from step to step: the state and velocity being
// worked out, the heading the tick started with (`h`) and the one it turns to.
struct Drive {
    const World& world;
    const MotionInput& in;
    const ProbeWorld& probe;
    VehicleState st;
    float vx, vy, vz;
    const float h;
    float heading;
    float speed_factor = 1.0f;
    float traction = 0.0f;
    float boost_left = 0.0f;
    float vmax = 0.0f;
    /// The throttle, full while boosting.
    float throttle = 0.0f;
    Vec3 q;
    MotionOutcome out;
};

// Step: surface factors: traction on the ground only; a boat on land crawls.
void read_surface(Drive& d) {
    const Vec3 p = d.in.position;
    d.traction = d.st.grounded ? 1.0f : 0.0f;
    if (!d.in.is_boat) return;
    float surface = 0.0f;
    const bool afloat = water_under(d.world, p.x, p.y - d.in.fit.half_height, p.z, surface);
    if (d.st.grounded && !afloat) {
        d.speed_factor = 0.08f;
        d.traction = 0.3f;
    }
}

// Step: a boost (at least 1.5 s) fires on a full charge, which refills over 5 s while not
// boosting; the top speed and the throttle it gives.
void boost(Drive& d) {
    const float dt = d.in.dt;
    const VehicleTuning& tune = d.in.tuning;
    VehicleState& st = d.st;
    float boost_left = d.in.boost_left;
    bool boosting = false;
    if (tune.boost >= 1.0f && d.in.control.boost && st.charge >= 1.0f) {
        boost_left = std::max(std::max(boost_left, 1.5f) - dt, 0.0f);
        st.charge = 0.0f;
        boosting = true;
    } else {
        boosting = boost_left > 0.0f;
        boost_left = std::max(boost_left - dt, 0.0f);
        if (!boosting) st.charge = std::min(st.charge + dt / 5.0f, 1.0f);
    }
    d.boost_left = boost_left;
    d.vmax = boosting ? std::max(tune.boost, 1.0f) * d.speed_factor * tune.max_speed
                      : d.speed_factor * tune.max_speed;
    d.throttle = boosting ? std::max(d.in.control.throttle, 1.0f) : d.in.control.throttle;
}

// Step: steering, speed along the heading and grip, on the ground only.
void steer_and_grip(Drive& d) {
    if (!(d.traction > 0.0f)) return;
    const float dt = d.in.dt;
    const VehicleTuning& tune = d.in.tuning;
    const bool drifting = d.in.control.drift;
    const float h = d.h;
    const float vx = d.vx, vz = d.vz, t = d.throttle, vmax = d.vmax;
    const float f = -std::sin(h) * vx - std::cos(h) * vz;
    const float s = std::fabs(d.in.control.steer) < 0.05f ? 0.0f : d.in.control.steer;
    const float af = std::fabs(f);
    const float turn = sign_of(f) * tune.turn * s *
                       (1.0f - 0.55f * std::min(af / tune.max_speed, 1.0f)) *
                       std::min(af / 3.0f, 1.0f) * (drifting ? 1.35f : 1.0f) * dt;
    const float heading = h - turn;
    const float sh = std::sin(heading), ch = std::cos(heading);
    const float fwd = -sh * vx - ch * vz;
    const float lat = ch * vx - sh * vz;
    const float a = tune.accel * d.traction * dt, b = tune.brake * dt;
    float u = 0.0f;
    if (t > 0.05f) {
        u = fwd < -0.5f ? std::min(fwd + t * b, 0.0f) : fwd + t * a;
    } else if (t < -0.05f) {
        u = fwd > 0.5f ? std::max(fwd + t * b, 0.0f) : fwd + t * a;
    } else {
        u = sign_of(fwd) * std::max(std::fabs(fwd) - 4.0f * dt, 0.0f);
    }
    if (drifting) u = sign_of(u) * std::max(std::fabs(u) - 4.0f * dt, 0.0f);
    if (u > vmax) u = std::max(std::min(u, fwd) - 0.5f * b, vmax);
    u = std::max(u, -0.4f * vmax);
    float rate = tune.grip * 12.0f * d.traction;
    if (drifting) rate *= 0.15f;
    const float lat2 = lat * std::exp(-rate * dt);
    d.heading = heading;
    d.vx = ch * lat2 - sh * u;
    d.vz = -sh * lat2 - ch * u;
}

// Step: the turn guard: a turn that would push the footprint deeper into something is undone.
void guard_turn(Drive& d) {
    if (d.heading == d.h) return;
    const BodyFit& fit = d.in.fit;
    const Vec3 p = d.in.position;
    const TouchedSet reference = footprint_touches(d.probe, fit, p, d.heading, 0.03f);
    if (reference.empty()) return;
    const auto earlier = footprint_contacts(d.probe, fit, p, d.h, reference, 0.0f);
    if (!turn_allowed(d.probe, fit, p, d.heading, reference, earlier)) d.heading = d.h;
}

// Step: the horizontal move, slid along what it meets.
void move_horizontally(Drive& d) {
    const float dt = d.in.dt;
    d.out.slide = slide_vehicle(d.probe, d.in.fit, d.in.position, d.heading, d.vx * dt, d.vz * dt,
                                {d.vx, 0.0f, d.vz});
    d.q = d.out.slide.position;
    d.vx = d.out.slide.velocity.x;
    d.vz = d.out.slide.velocity.z;
}

// Step: height, vertical speed, pitch and roll: a boat floats on the water's surface, else
// four rays find the ground under the corners; without ground near enough the vehicle falls
// and its tilt settles.
void ride_ground(Drive& d) {
    const World& world = d.world;
    const BodyFit& fit = d.in.fit;
    const float dt = d.in.dt;
    const float hw = fit.half_width, hh = fit.half_height, hl = fit.half_length;
    VehicleState& st = d.st;
    Vec3& q = d.q;
    const float y = d.in.position.y;
    const float y_free = y + d.vy * dt - 10.0f * dt * dt;
    const float vy_free = d.vy - 20.0f * dt;
    std::array<float, 4> corners{};
    std::array<bool, 4> counted{};
    float ride = fit.clearance + hh;
    float water_surface = 0.0f;
    if (d.in.is_boat && water_under(world, q.x, y - hh, q.z, water_surface)) {
        corners.fill(water_surface);
        counted.fill(true);
        ride = hh - fit.hull_depth;
    } else if (world.physics) {
        const Quat turn = rotation::heading_rotation(d.heading);
        const float sx[4] = {-1, 1, -1, 1}, sz[4] = {-1, -1, 1, 1};
        for (int i = 0; i < 4; ++i) {
            const Vec3 o =
                rotation::rotate_vector(turn, {sx[i] * 0.8f * hw, 0.35f - hh, sz[i] * 0.8f * hl});
            const Vec3 from{q.x + o.x, y + o.y, q.z + o.z};
            auto hit = world.physics->cast_ray_filtered(from, {0, -1, 0}, 0.95f + fit.clearance,
                                                        d.probe.blocking());
            if (hit && hit->distance > 0.0001f) {
                corners[i] = hit->point.y;
                counted[i] = true;
            }
        }
    }
    int n = 0;
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i) {
        if (counted[i]) {
            ++n;
            sum += corners[i];
        }
    }
    const float target = n > 0 ? sum / static_cast<float>(n) + ride : 0.0f;
    if (n == 0 || y_free > target + 0.08f) {
        q.y = y_free;
        d.vy = vy_free;
        st.grounded = false;
        st.pitch = settle(st.pitch, 1.5f * dt);
        st.roll = settle(st.roll, 1.5f * dt);
        return;
    }
    const float mean = sum / static_cast<float>(n);
    for (int i = 0; i < 4; ++i) {
        if (!counted[i]) corners[i] = mean;
    }
    const float fl = corners[0], fr = corners[1], rl = corners[2], rr = corners[3];
    st.pitch =
        std::clamp(std::atan(((fl + fr) / 2 - (rl + rr) / 2) / (2.0f * std::max(0.8f * hl, 0.1f))),
                   -0.7f, 0.7f);
    st.roll =
        std::clamp(std::atan(((fr + rr) / 2 - (fl + rl) / 2) / (2.0f * std::max(0.8f * hw, 0.1f))),
                   -0.7f, 0.7f);
    d.vy = std::clamp((target - y) / dt, -7.0f, 7.0f);
    q.y = target;
    st.grounded = true;
}

// Step: the forward speed and the stuck timer (pushing on the ground without moving); stuck
// long enough, the vehicle is righted: backed off 1.5 m when free, else lifted 1.5 m when
// that is free, and stopped. Gives the forward speed.
float right_when_stuck(Drive& d) {
    const float dt = d.in.dt;
    const BodyFit& fit = d.in.fit;
    VehicleState& st = d.st;
    Vec3& q = d.q;
    const float heading = d.heading;
    float forward = -std::sin(heading) * d.vx - std::cos(heading) * d.vz;
    const bool pushing =
        st.grounded && std::fabs(forward) < 0.5f && std::fabs(d.in.control.throttle) > 0.5f;
    st.stuck = pushing ? st.stuck + dt : 0.0f;
    if (!(d.in.respawn_flipped > 0.0f && st.stuck >= d.in.respawn_flipped)) return forward;
    d.out.righted = true;
    st.stuck = 0.0f;
    if (footprint_touches(d.probe, fit, q, heading, 0.05f).empty()) {
        const float sigma = sign_of(d.in.control.throttle);
        const SlideResult back =
            slide_vehicle(d.probe, fit, q, heading, std::sin(heading) * sigma * 1.5f,
                          std::cos(heading) * sigma * 1.5f, Vec3{});
        q = back.position;
    } else if (footprint_touches(d.probe, fit, {q.x, q.y + 1.5f, q.z}, heading, 0.0f).empty()) {
        q.y += 1.5f;
    }
    d.vx = d.vy = d.vz = 0.0f;
    st.pitch = st.roll = 0.0f;
    return 0.0f;
}

}  // namespace

float respawn_flipped_setting(const World& world) {
    return static_cast<float>(blocks::vehicles_settings(world).respawn_flipped);
}

MotionOutcome vehicle_motion(const World& world, const MotionInput& in) {
    const float dt = in.dt;
    const BodyFit& fit = in.fit;
    const float hw = fit.half_width, hh = fit.half_height, hl = fit.half_length;
    const Vec3 p = in.position;
    const VehicleState& start = in.state;
    const float vx = start.velocity.x, vy = start.velocity.y, vz = start.velocity.z;

    // Every query below stays within a few metres of the vehicle: one broadphase walk serves
    // them (the footprint, the slide and its guard, the ground rays and the righting).
    const float travel = (std::hypot(vx, vz) + std::fabs(vy) + 1.0f) * 2.0f * dt;
    const float across = hw + hl + 2.5f + (std::isfinite(travel) ? travel : 0.0f);
    const physics::GatherScope gather(
        world.physics.get(),
        {p.x - across, p.y - hh - fit.clearance - 1.5f - travel, p.z - across},
        {p.x + across, p.y + hh + 2.5f + travel, p.z + across});
    const ProbeWorld probe(world);

    Drive d{world, in, probe, start, vx, vy, vz, start.heading, start.heading};
    read_surface(d);
    boost(d);
    steer_and_grip(d);
    guard_turn(d);
    move_horizontally(d);
    ride_ground(d);
    const float forward = right_when_stuck(d);

    d.st.heading = d.heading;
    d.st.velocity = {d.vx, d.vy, d.vz};
    d.out.position = d.q;
    d.out.state = d.st;
    d.out.boost_left = d.boost_left;
    d.out.speed = forward;
    return d.out;
}

}  // namespace morva::world::vehicle
