/*
 * Computes one tick of a vehicle's movement from a MotionInput without changing the world.
 * Velocity is first split into forward and sideways parts along the heading, shaped by throttle,
 * steering and grip, and joined again. The result is slid through the surroundings, then four
 * corner heights set the ride height and tilt, and a vehicle that has pushed in vain for too long
 * is moved free. The steps depend on their order, as each reads the heading, velocity or position
 * left by the one before.
 */
#include "morva/morva-blocks/blocks/vehicles/live/motion.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "morva/morva-blocks/blocks/vehicles/live/gather.h"
#include "morva/morva-blocks/blocks/vehicles/live/vehicles_context.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/characters/move_queries.h"
#include "morva/morva-world/queries/world_ops.h"

namespace morva::world::vehicle {

namespace {

// Gives 1 for 0 and -1 for -0, never 0, so a product with it keeps its magnitude.
float sign_of(float v) { return std::signbit(v) ? -1.0f : 1.0f; }

// Moves a tilt toward 0 by `step`, never past it.
float settle(float angle, float step) {
    return angle > 0.0f ? std::max(angle - step, 0.0f) : std::min(angle + step, 0.0f);
}

// Looks just above the bottom first and then 1 m below it, so a hull riding slightly over the
// water still finds it. The surface argument is left untouched when the result is false.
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

}  // namespace

float respawn_flipped_setting(const World& world) {
    return static_cast<float>(blocks::vehicles_settings(world).respawn_flipped);
}

MotionOutcome vehicle_motion(const World& world, const MotionInput& in) {
    const float dt = in.dt;
    const VehicleTuning& tune = in.tuning;
    const BodyFit& fit = in.fit;
    const float hw = fit.half_width, hh = fit.half_height, hl = fit.half_length;
    const Vec3 p = in.position;
    VehicleState st = in.state;
    float vx = st.velocity.x, vy = st.velocity.y, vz = st.velocity.z;
    const float h = st.heading;
    const bool drifting = in.control.drift;

    // Every query below stays within a few metres of the vehicle: one broadphase walk serves
    // them (the footprint, the slide and its guard, the ground rays and the righting).
    const float travel = (std::hypot(vx, vz) + std::fabs(vy) + 1.0f) * 2.0f * dt;
    // With half sizes 1 and 2, a level speed of 20 m/s and dt 0.05, travel is 21 * 2 * 0.05 = 2.1
    // and the reach is 7.6 m to each side.
    const float across = hw + hl + 2.5f + (std::isfinite(travel) ? travel : 0.0f);
    const RegionGather gather(
        world, {p.x - across, p.y - hh - fit.clearance - 1.5f - travel, p.z - across},
        {p.x + across, p.y + hh + 2.5f + travel, p.z + across});
    const ProbeWorld probe(world);

    // 1. Surface factors.
    float speed_factor = 1.0f, traction = st.grounded ? 1.0f : 0.0f;
    if (in.is_boat) {
        float surface = 0.0f;
        const bool afloat = water_under(world, p.x, p.y - hh, p.z, surface);
        // A boat resting on land crawls: a top speed of 20 m/s becomes 1.6.
        if (st.grounded && !afloat) {
            speed_factor = 0.08f;
            traction = 0.3f;
        }
    }

    // 2. Boost.
    float boost_left = in.boost_left;
    bool boosting = false;
    // A full charge is spent at once for a boost of at least 1.5 s, this tick included. Otherwise
    // a running boost drains, and the charge refills only when none is running, taking 5 s from
    // empty.
    if (tune.boost >= 1.0f && in.control.boost && st.charge >= 1.0f) {
        boost_left = std::max(std::max(boost_left, 1.5f) - dt, 0.0f);
        st.charge = 0.0f;
        boosting = true;
    } else {
        boosting = boost_left > 0.0f;
        boost_left = std::max(boost_left - dt, 0.0f);
        if (!boosting) st.charge = std::min(st.charge + dt / 5.0f, 1.0f);
    }
    const float vmax = boosting ? std::max(tune.boost, 1.0f) * speed_factor * tune.max_speed
                                : speed_factor * tune.max_speed;
    // A boost drives at full throttle or more, even if the driver brakes or lets go.
    const float t = boosting ? std::max(in.control.throttle, 1.0f) : in.control.throttle;

    // 3.–5. Steering, speed and grip, on the ground only.
    float heading = h;
    if (traction > 0.0f) {
        // Forward at heading h is (-sin h, -cos h), so heading 0 faces -z. A negative f means the
        // vehicle rolls backwards.
        const float f = -std::sin(h) * vx - std::cos(h) * vz;
        const float s = std::fabs(in.control.steer) < 0.05f ? 0.0f : in.control.steer;
        const float af = std::fabs(f);
        // Steering has no effect at rest, builds up to 3 m/s and weakens with speed: with a top
        // speed of 30 the factor is 0.945 at 3 m/s and 0.45 at 30. The sign of f reverses it when
        // backing up.
        const float turn = sign_of(f) * tune.turn * s *
                           (1.0f - 0.55f * std::min(af / tune.max_speed, 1.0f)) *
                           std::min(af / 3.0f, 1.0f) * (drifting ? 1.35f : 1.0f) * dt;
        heading = h - turn;
        const float sh = std::sin(heading), ch = std::cos(heading);
        const float fwd = -sh * vx - ch * vz;
        const float lat = ch * vx - sh * vz;
        const float a = tune.accel * traction * dt, b = tune.brake * dt;
        float u = 0.0f;
        if (t > 0.05f) {
            // Throttle against the direction of travel brakes and stops at 0 within the tick: fwd
            // -0.6 with t 1 and b 1 gives min(0.4, 0) = 0. Below 0.5 m/s it accelerates directly.
            u = fwd < -0.5f ? std::min(fwd + t * b, 0.0f) : fwd + t * a;
        } else if (t < -0.05f) {
            u = fwd > 0.5f ? std::max(fwd + t * b, 0.0f) : fwd + t * a;
        } else {
            u = sign_of(fwd) * std::max(std::fabs(fwd) - 4.0f * dt, 0.0f);
        }
        if (drifting) u = sign_of(u) * std::max(std::fabs(u) - 4.0f * dt, 0.0f);
        // Above the limit, as after a boost, speed bleeds off at half the brake rate instead of
        // dropping at once. With fwd 30, u 30.5, vmax 20 and b 1 it becomes 29.5; min(u, fwd)
        // cancels the throttle's gain.
        if (u > vmax) u = std::max(std::min(u, fwd) - 0.5f * b, vmax);
        u = std::max(u, -0.4f * vmax);
        float rate = tune.grip * 12.0f * traction;
        if (drifting) rate *= 0.15f;
        // Exponential decay never flips the sideways speed, whatever the length of dt. Drifting
        // cuts the rate to 15 %, which lets the vehicle slide.
        const float lat2 = lat * std::exp(-rate * dt);
        vx = ch * lat2 - sh * u;
        vz = -sh * lat2 - ch * u;
    }

    // 6. Turn guard: a turn that would push the footprint deeper into something is undone.
    if (heading != h) {
        // What the new heading touches is compared with the contacts at the old one, so a vehicle
        // already in contact can still turn if turn_allowed permits it. Undoing restores the
        // heading only, not the velocity worked out above.
        const TouchedSet reference = footprint_touches(probe, fit, p, heading, 0.03f);
        if (!reference.empty()) {
            const auto earlier = footprint_contacts(probe, fit, p, h, reference, 0.0f);
            if (!turn_allowed(probe, fit, p, heading, reference, earlier)) heading = h;
        }
    }

    // 7. Horizontal move.
    MotionOutcome out;
    out.slide = slide_vehicle(probe, fit, p, heading, vx * dt, vz * dt, {vx, 0.0f, vz});
    Vec3 q = out.slide.position;
    vx = out.slide.velocity.x;
    vz = out.slide.velocity.z;

    // 8. Height, vertical speed, pitch and roll.
    const float y = p.y;
    // Gravity is 20 m/s², hence half of that times dt² for the height and 20 * dt for the speed.
    const float y_free = y + vy * dt - 10.0f * dt * dt;
    const float vy_free = vy - 20.0f * dt;
    std::array<float, 4> corners{};
    std::array<bool, 4> counted{};
    float ride = fit.clearance + hh;
    float water_surface = 0.0f;
    if (in.is_boat && water_under(world, q.x, y - hh, q.z, water_surface)) {
        corners.fill(water_surface);
        counted.fill(true);
        // Places the bottom of the hull hull_depth below the surface. Four equal corners also make
        // pitch and roll come out as 0.
        ride = hh - fit.hull_depth;
    } else if (world.physics) {
        const Quat turn = rotation::heading_rotation(heading);
        const float sx[4] = {-1, 1, -1, 1}, sz[4] = {-1, -1, 1, 1};
        // The rays start 0.35 m above the bottom at 80 % of the half sizes and reach 0.6 m plus
        // the clearance below it. Their order, front left, front right, rear left, rear right,
        // must match the names used for the tilt.
        for (int i = 0; i < 4; ++i) {
            const Vec3 o =
                rotation::rotate_vector(turn, {sx[i] * 0.8f * hw, 0.35f - hh, sz[i] * 0.8f * hl});
            const Vec3 from{q.x + o.x, y + o.y, q.z + o.z};
            auto hit = world.physics->cast_ray_filtered(from, {0, -1, 0}, 0.95f + fit.clearance,
                                                        probe.blocking());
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
    // Within 0.08 m above the ride height the vehicle is held to the ground, so small dips do not
    // launch it. With a target of 1.0, a free height of 1.05 snaps down and 1.1 flies.
    if (n == 0 || y_free > target + 0.08f) {
        q.y = y_free;
        vy = vy_free;
        st.grounded = false;
        st.pitch = settle(st.pitch, 1.5f * dt);
        st.roll = settle(st.roll, 1.5f * dt);
    } else {
        const float mean = sum / static_cast<float>(n);
        for (int i = 0; i < 4; ++i) {
            // A corner whose ray found nothing takes the mean, as its initial 0 would be read as a
            // real height and tip the vehicle.
            if (!counted[i]) corners[i] = mean;
        }
        const float fl = corners[0], fr = corners[1], rl = corners[2], rr = corners[3];
        // The rise from rear to front over the distance between the rays: with a half length of 2
        // that distance is 3.2 m, so a front 0.32 m higher gives atan(0.1), about 0.1 rad.
        st.pitch = std::clamp(
            std::atan(((fl + fr) / 2 - (rl + rr) / 2) / (2.0f * std::max(0.8f * hl, 0.1f))), -0.7f,
            0.7f);
        st.roll = std::clamp(
            std::atan(((fr + rr) / 2 - (fl + rl) / 2) / (2.0f * std::max(0.8f * hw, 0.1f))), -0.7f,
            0.7f);
        // The speed is limited but the height is not: q.y takes the full step to the target.
        vy = std::clamp((target - y) / dt, -7.0f, 7.0f);
        q.y = target;
        st.grounded = true;
    }

    // 9. Forward speed, stuck timer and righting.
    float forward = -std::sin(heading) * vx - std::cos(heading) * vz;
    const bool pushing =
        st.grounded && std::fabs(forward) < 0.5f && std::fabs(in.control.throttle) > 0.5f;
    // A single tick without pushing starts the timer again from 0.
    st.stuck = pushing ? st.stuck + dt : 0.0f;
    if (in.respawn_flipped > 0.0f && st.stuck >= in.respawn_flipped) {
        out.righted = true;
        st.stuck = 0.0f;
        // With nothing touching the footprint, the vehicle slides up to 1.5 m against the throttle
        // direction. Otherwise it is lifted 1.5 m if that place is free, or stays where it is; in
        // each case it loses its velocity and tilt.
        if (footprint_touches(probe, fit, q, heading, 0.05f).empty()) {
            const float sigma = sign_of(in.control.throttle);
            const SlideResult back =
                slide_vehicle(probe, fit, q, heading, std::sin(heading) * sigma * 1.5f,
                              std::cos(heading) * sigma * 1.5f, Vec3{});
            q = back.position;
        } else if (footprint_touches(probe, fit, {q.x, q.y + 1.5f, q.z}, heading, 0.0f).empty()) {
            q.y += 1.5f;
        }
        vx = vy = vz = 0.0f;
        st.pitch = st.roll = 0.0f;
        forward = 0.0f;
    }

    st.heading = heading;
    st.velocity = {vx, vy, vz};
    out.position = q;
    out.state = st;
    out.boost_left = boost_left;
    out.speed = forward;
    return out;
}

}  // namespace morva::world::vehicle
