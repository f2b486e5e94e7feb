/*
 * Steers each vehicle that holds an `Autopilot` order and drives it through `drive_vehicle`. The
 * order is first turned into a point to aim at, or into an end of the order; feeler rays then
 * measure the free space ahead, and aim, speed and obstacles are blended into one throttle and
 * steer. Route progress, chase memory and the stuck and backing timers live in the component, so
 * they carry over from tick to tick. The lists and the ray filter come from the shared scratch and
 * are refilled before use.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "morva/morva-blocks/blocks/vehicles/live/driving/drive.h"
#include "morva/morva-blocks/blocks/vehicles/live/queries.h"
#include "morva/morva-blocks/blocks/vehicles/live/system/autopilot.h"
#include "morva/morva-blocks/blocks/vehicles/live/system/system.h"
#include "morva/morva-blocks/blocks/vehicles/reads/vehicles_context.h"
#include "morva/morva-blocks/blocks/vehicles/vehicle_records.h"
#include "morva/morva-physics/gather_scope.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/registry/holder_walk.h"

namespace morva::world::vehicle {

namespace {

// Heading 0 faces -Z and a growing heading turns left: a quarter turn gives -X.
Vec3 forward(float h) { return {-std::sin(h), 0.0f, -std::cos(h)}; }

// Throttle against the motion, fading near standstill: 10 m/s gives -1, 1 m/s gives -0.5, and
// rolling back at 1 m/s gives +0.5.
VehicleControl braking(float v) { return {std::clamp(-0.5f * v, -1.0f, 1.0f), 0, false, false}; }

struct Aim {
    float x = 0.0f, z = 0.0f;
    /// Aiming at a route's last point (not looping).
    bool final_point = false;
};

// `finish` reports arrival and removes the order, `lost` removes it silently, and `aim` goes on to
// steer.
enum class Outcome { aim, finish, lost };

// Skips every point already within `arrive`, so several close points can be passed in one step,
// and stores the index reached in `route.next` for the next tick.
Outcome route_aim(RouteOrder& route, float arrive, Vec3 at, Aim& aim) {
    const std::size_t n = route.points.size();
    std::size_t i = route.next;
    // Covers an empty route as well as an index past the end, before `points[i]` is read.
    if (i >= n) return Outcome::finish;
    for (std::size_t passed = 0;; ++passed) {
        const Vec3 p = route.points[i];
        const float d = std::hypot(p.x - at.x, p.z - at.z);
        // The `passed` limit ends a loop whose points are all in reach. With two such points the
        // index goes 0, 1, 0 and the third round breaks, aiming at point 0. A NaN distance also
        // stops the search at the current point.
        if (d > arrive || std::isnan(d) || passed >= n) break;
        const std::size_t j = i + 1;
        i = (j == n && route.loop) ? 0 : j;
        if (i >= n) return Outcome::finish;
    }
    route.next = static_cast<std::uint32_t>(i);
    aim.x = route.points[i].x;
    aim.z = route.points[i].z;
    aim.final_point = !route.loop && i + 1 == n;
    return Outcome::aim;
}

}  // namespace

void autopilot_step(World& world) {
    // A `tick_hz` of 0 counts as 1, which keeps the division finite.
    const float dt = 1.0f / static_cast<float>(std::max<std::uint32_t>(world.tick_hz, 1));
    VehiclesScratch& scratch = vehicles_scratch(world);
    std::vector<ScriptId>& ids = scratch.pilots;
    // The ids are collected before any vehicle is stepped, because `stop_autopilot` below removes
    // the very component this walk looks for.
    ids.clear();
    HolderWalk walk = holder_walk<Autopilot>(world);
    while (auto id = next_query_id(walk)) ids.push_back(*id);
    std::ranges::sort(ids);
    // The seated, once for every pilot's riders: no step below adds or removes a seat.
    std::vector<ScriptId>& seated = scratch.seated;
    seated.clear();
    if (!ids.empty()) {
        HolderWalk seats = holder_walk<Seat>(world);
        while (auto id = next_query_id(seats)) seated.push_back(*id);
        std::ranges::sort(seated);
    }
    for (ScriptId id : ids) {
        auto entity = entity_by_id(world, id);
        if (!entity) continue;
        const Vehicle* record = world.store.get<Vehicle>(*entity);
        const VehicleBody* body = world.store.get<VehicleBody>(*entity);
        // A driver takes precedence over the order, and a body already stepped this tick must not
        // be driven a second time, so both cases drop the order without sending a control.
        if ((record && record->driver) || (body && body->stepped_at == world.tick)) {
            stop_autopilot(world, id);
            continue;
        }
        // The order is stepped where it is held; nothing below adds or removes an order until
        // it is stamped changed.
        Autopilot* held = world.store.get_mut_untracked<Autopilot>(*entity);
        const Transform* transform = world.store.get<Transform>(*entity);
        const VehicleState* state = world.store.get<VehicleState>(*entity);
        // A vehicle lacking one of these parts cannot be steered. It gets the neutral control and
        // keeps its order for a later tick.
        if (!held || !transform || !state || !record) {
            drive_vehicle(world, id, VehicleControl{});
            continue;
        }
        Autopilot& pilot = *held;
        const Vec3 at = transform->position;
        const float h = state->heading;
        const float v = record->speed;
        const float half_length = body ? body->fit.half_length : 0.0f;
        const bool has_body = body != nullptr;
        QueryFilter& filter = scratch.feelers;
        std::vector<ScriptId>& exclude = filter.exclude;
        // The filter is shared by all pilots, so `assign` also clears the exclusions of the
        // previous one. The vehicle and its riders are left out, or the rays would hit them at
        // once.
        exclude.assign(1, id);
        RiderWalk riders{{&world, seated}, id};
        while (const auto rider = next_rider_of(riders)) exclude.push_back(rider->id);

        Aim aim;
        Outcome outcome = Outcome::aim;
        bool route = false;
        if (auto* r = std::get_if<RouteOrder>(&pilot.order)) {
            route = true;
            outcome = route_aim(*r, pilot.arrive, at, aim);
        } else {
            auto& chase = std::get<ChaseOrder>(pilot.order);
            // A seated target is followed through its vehicle, yet the target's own `Transform` is
            // still required below, so the chase ends when either one is gone.
            std::optional<ScriptId> followed = chase.target;
            if (const Seat* seat = component_of<Seat>(world, chase.target))
                followed = seat->vehicle;
            const Transform* target = component_of<Transform>(world, chase.target);
            const Transform* follow = component_of<Transform>(world, *followed);
            if (!target || !follow) {
                outcome = Outcome::lost;
            } else {
                // The followed entity must not count as an obstacle, or the chaser would brake and
                // swerve away from what it is meant to reach.
                exclude.push_back(chase.target);
                exclude.push_back(*followed);
                const Vec3 t = follow->position;
                float wx = 0.0f, wz = 0.0f;
                // The target's velocity comes from its movement since the previous step: 0.5 m at
                // 30 ticks a second is 15 m/s.
                if (chase.last) {
                    wx = (t.x - chase.last->x) / dt;
                    wz = (t.z - chase.last->z) / dt;
                }
                chase.last = t;
                float ux = 0.0f, uz = -1.0f;
                // Fails for a zero, infinite or NaN length and then leaves the outputs untouched.
                auto unit = [](float x, float z, float& ox, float& oz) {
                    const float inv = 1.0f / std::hypot(x, z);
                    if (!(std::isfinite(inv) && inv > 0.0f)) return false;
                    ox = x * inv;
                    oz = z * inv;
                    return true;
                };
                // The direction that `offset` is measured against is the target's motion, or the
                // line from the chaser to it when it stands still, or -Z when both are at the same
                // place.
                if (!unit(wx, wz, ux, uz) && !unit(t.x - at.x, t.z - at.z, ux, uz)) {
                    ux = 0.0f;
                    uz = -1.0f;
                }
                const float d = std::hypot(t.x - at.x, t.z - at.z);
                // Two distances keep the event from repeating at the edge. With `arrive` 4 it
                // fires at 4 m or nearer and can fire again only after the gap has exceeded 8 m.
                if (d <= pilot.arrive && !chase.caught) {
                    chase.caught = true;
                    world::emit_event(world, &blocks::VehiclesContext::drive_arrived,
                                      blocks::VehicleOnly{id});
                } else if (d > 2.0f * pilot.arrive) {
                    chase.caught = false;
                }
                const float px = t.x + pilot.lead * wx, pz = t.z + pilot.lead * wz;
                // The right of a direction (ux, uz) is (-uz, ux). A target moving along -Z with
                // `offset` 2 therefore puts the aim 2 m toward +X.
                aim.x = px - pilot.offset * uz;
                aim.z = pz + pilot.offset * ux;
            }
        }
        if (outcome == Outcome::finish) {
            world::emit_event(world, &blocks::VehiclesContext::drive_arrived,
                              blocks::VehicleOnly{id});
            // This removes the component that `pilot` refers to, so neither it nor the order may
            // be touched afterwards.
            stop_autopilot(world, id);
            drive_vehicle(world, id, braking(v));
            continue;
        }
        if (outcome == Outcome::lost) {
            stop_autopilot(world, id);
            drive_vehicle(world, id, braking(v));
            continue;
        }

        // Feelers: left, centre and right rays from the nose.
        const float reach = 4.0f + 0.7f * std::max(v, 0.0f);
        // A ray that hits nothing keeps the full reach, which later reads as a clear path. At 10
        // m/s the reach is 11 m; in reverse it stays at 4 m.
        float dist[3] = {reach, reach, reach};
        if (has_body) {
            const Vec3 f = forward(h);
            const Vec3 nose{at.x + f.x * half_length, at.y, at.z + f.z * half_length};
            filter.teams.reset();
            // People stop the rays on a route only; a chase does not see them. The filter fields
            // are set anew for each pilot because the filter is reused.
            filter.players = route;
            filter.parts = true;
            filter.max_distance = reach;
            // Left, centre, right: adding to the heading turns left. `dist` keeps this order.
            const float angles[3] = {h + 0.45f, h, h - 0.45f};
            // The box holds all three rays, as each is level and at most `reach` long from the
            // nose.
            const physics::GatherScope gather(world.physics.get(),
                                             {nose.x - reach, nose.y - 0.01f, nose.z - reach},
                                             {nose.x + reach, nose.y + 0.01f, nose.z + reach});
            for (int k = 0; k < 3; ++k) {
                auto hit = shape_cast(world, RayQuery{}, nose, forward(angles[k]), filter);
                if (hit) dist[k] = hit->distance;
            }
        }
        const float d_left = dist[0], d_centre = dist[1], d_right = dist[2];

        // Control.
        const float dx = aim.x - at.x, dz = aim.z - at.z;
        // The aim in the vehicle's own axes. At heading 0, dx 3 and dz -4 give right 3 and ahead
        // 4, a bearing of about 0.64; positive means the aim lies to the right.
        const float right = dx * std::cos(h) - dz * std::sin(h);
        const float ahead = -dx * std::sin(h) - dz * std::cos(h);
        const float bearing = std::atan2(right, ahead);
        VehicleControl control;
        // While the timer runs, the vehicle reverses at full throttle with the wheel turned away
        // from the aim, and the speed and obstacle rules are skipped.
        if (pilot.backing > 0.0f) {
            pilot.backing = std::max(pilot.backing - dt, 0.0f);
            control.throttle = -1.0f;
            control.steer = bearing >= 0.0f ? -1.0f : 1.0f;
        } else {
            float s = pilot.speed;
            // Slower for sharper turns: an order of 24 m/s drops to 13.2 beyond 0.5 rad and to 6
            // beyond 1.2 rad. The outer `min` keeps slower orders from being sped up.
            if (std::fabs(bearing) > 1.2f) {
                s = std::min(pilot.speed, 6.0f);
            } else if (std::fabs(bearing) > 0.5f) {
                s = std::min(pilot.speed, std::max(0.55f * pilot.speed, 7.0f));
            }
            // Speed falls with the distance left, so 10 m before the last point the limit is 9
            // m/s.
            if (aim.final_point) s = std::min(s, 0.9f * std::hypot(dx, dz));
            // An obstacle 7 m ahead allows 8.5 m/s, and one within 2 m still allows 1.5. That
            // remaining creep asks for throttle 0.6 at standstill, enough for the stuck timer to
            // count.
            if (d_centre < reach) s = std::min(s, 1.5f + 1.4f * std::max(d_centre - 2.0f, 0.0f));
            float steer = std::clamp(1.8f * bearing, -1.0f, 1.0f);
            const float m = std::min(d_left, d_right);
            // Swerves toward the freer side, harder the nearer the obstacle. With reach 11, left 3
            // and the others clear, k is about 0.73 and steer gains about 0.87 to the right. Equal
            // sides go left.
            if (d_centre < 0.8f * reach || (reach - m) / reach > 0.5f) {
                const float c = std::min(d_centre, m);
                const float k = std::clamp((reach - c) / reach, 0.0f, 1.0f);
                steer = d_left < d_right ? std::clamp(steer + 1.2f * k, -1.0f, 1.0f)
                                         : std::clamp(steer - 1.2f * k, -1.0f, 1.0f);
            }
            // Throttle follows the speed error and saturates at 2.5 m/s of difference.
            control.throttle = std::clamp(0.4f * (s - v), -1.0f, 1.0f);
            control.steer = steer;
            // One tick of movement or weaker throttle resets the count, so only unbroken pushing
            // adds up to 0.9 s.
            pilot.stuck = control.throttle > 0.5f && std::fabs(v) < 0.8f ? pilot.stuck + dt : 0.0f;
            // Backing begins on the next step; the control already computed is still sent on this
            // one.
            if (pilot.stuck >= 0.9f) {
                pilot.stuck = 0.0f;
                pilot.backing = 1.1f;
            }
        }
        // The component was fetched untracked, so the route index, chase memory and timers written
        // above are marked here.
        world.store.mark_changed<Autopilot>(*entity);
        drive_vehicle(world, id, control);
    }
}

}  // namespace morva::world::vehicle
