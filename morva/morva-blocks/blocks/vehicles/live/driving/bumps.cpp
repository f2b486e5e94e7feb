/*
 * Pushes overlapping vehicles apart and exchanges their momentum, treating each as an upright
 * cylinder with a radius and a half height. The resolver works only on views and gathers a push
 * and a velocity for each vehicle; the world changes when apply_vehicle_push commits such a
 * correction. Pairs are handled one after another and each sees the corrections of those before
 * it, so their order is part of the result. A mirror world uses the same resolver to predict a
 * bump for a single vehicle.
 */
#include "morva/morva-blocks/blocks/vehicles/live/driving/bumps.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "morva/morva-blocks/blocks/vehicles/live/driving/commit.h"
#include "morva/morva-blocks/blocks/vehicles/live/driving/slide.h"
#include "morva/morva-world/registry/engine_kinds.h"

namespace morva::world::vehicle {

namespace {

// One pair's test: pushed apart by the mass ratio when they overlap, an impulse when closing.
void bump_pair(const VehicleView& a, const VehicleView& b, BumpCorrection& ca, BumpCorrection& cb,
               std::vector<BumpContact>& contacts) {
    // Positions include the pushes gathered so far, so a vehicle moved by an earlier pair is
    // tested where it now stands.
    const float dy = (b.position.y + cb.push.y) - (a.position.y + ca.push.y);
    if (std::fabs(dy) > a.half_height + b.half_height) return;
    const float dx = b.position.x + cb.push.x - a.position.x - ca.push.x;
    const float dz = b.position.z + cb.push.z - a.position.z - ca.push.z;
    const float dist = std::sqrt(dx * dx + dz * dz);
    const float overlap = a.radius + b.radius - dist;
    // Written as a negation so that a NaN overlap leaves here too.
    if (!(overlap > 0.0f)) return;
    // With both centres on one spot the inverse distance is infinite and there is no direction to
    // take, so the pair is parted along +X.
    Vec3 n{1, 0, 0};
    const float inv = 1.0f / dist;
    if (std::isfinite(inv) && inv > 0.0f) n = {dx * inv, 0, dz * inv};
    const float total = a.mass + b.mass;
    // The lighter vehicle moves further: with masses 1 and 3 and an overlap of 0.4, a moves 0.3
    // and b moves 0.1, which together clear the overlap.
    ca.push.x -= n.x * overlap * b.mass / total;
    ca.push.z -= n.z * overlap * b.mass / total;
    cb.push.x += n.x * overlap * a.mass / total;
    cb.push.z += n.z * overlap * a.mass / total;
    // The relative speed along the line from a to b; negative means closing. A pair already
    // separating is still pushed apart but gets no impulse and no contact.
    const float w = (cb.velocity.x - ca.velocity.x) * n.x + (cb.velocity.z - ca.velocity.z) * n.z;
    if (w < 0.0f) {
        // The factor 1.2 stops the approach and returns a fifth of it: with masses of 1 and a
        // closing speed of 10, the impulse is 12 / 2 = 6 and the two part at 2.
        const float impulse = -1.2f * w / (1.0f / a.mass + 1.0f / b.mass);
        ca.velocity.x -= n.x * impulse / a.mass;
        ca.velocity.z -= n.z * impulse / a.mass;
        cb.velocity.x += n.x * impulse / b.mass;
        cb.velocity.z += n.z * impulse / b.mass;
        // Records the closing speed from before the impulse, as a positive number.
        contacts.push_back({a.id, b.id, -w});
    }
}

// While no vehicle is pushed further than this (m, |x| + |z|), a pair that starts further
// apart than its two radii plus twice this cannot overlap.
constexpr float push_margin = 0.5f;
// Room for rounding in the distances compared against the radii (m).
constexpr float rounding_room = 0.01f;

// The sum |x| + |z| is never less than the straight-line length, so a push that passes has moved
// its vehicle 0.5 m at most.
bool pushed_within_margin(const BumpCorrection& c) {
    return std::fabs(c.push.x) + std::fabs(c.push.z) <= push_margin;
}

// The pairs (i < j, ascending) whose start positions lie close enough to meet while every push
// stays within the margin, into the room's pairs; false when a position or radius is not
// finite.
bool near_pairs(std::span<const VehicleView> views, BumpRoom& room) {
    float widest = 0.0f;
    for (const VehicleView& v : views) {
        // A NaN would break the ordering that the sort below relies on, so such input goes to the
        // full pass instead.
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.z) ||
            !std::isfinite(v.radius)) {
            return false;
        }
        widest = std::max(widest, v.radius);
    }
    auto reach = [](const VehicleView& a, const VehicleView& b) {
        return a.radius + b.radius + 2.0f * push_margin + rounding_room;
    };
    std::vector<std::size_t>& by_x = room.by_x;
    by_x.resize(views.size());
    for (std::size_t i = 0; i < by_x.size(); ++i) by_x[i] = i;
    std::ranges::sort(by_x, {}, [&views](std::size_t i) { return views[i].position.x; });
    std::vector<std::pair<std::size_t, std::size_t>>& pairs = room.pairs;
    pairs.clear();
    for (std::size_t k = 0; k < by_x.size(); ++k) {
        const VehicleView& a = views[by_x[k]];
        for (std::size_t m = k + 1; m < by_x.size(); ++m) {
            const VehicleView& b = views[by_x[m]];
            // Vehicles are sorted by x, so all later ones are at least this far away. The widest
            // radius stands in for b's because a larger vehicle may still follow: with a radius of
            // 1 and a widest of 3, the sweep ends past 5.01 m.
            if (b.position.x - a.position.x >
                a.radius + widest + 2.0f * push_margin + rounding_room) {
                break;
            }
            const float r = reach(a, b);
            // Tests x and z apart, which may let through a corner pair that does not touch;
            // bump_pair makes the exact test.
            if (std::fabs(b.position.x - a.position.x) < r &&
                std::fabs(b.position.z - a.position.z) < r) {
                pairs.emplace_back(std::min(by_x[k], by_x[m]), std::max(by_x[k], by_x[m]));
            }
        }
    }
    // The sweep finds pairs in x order. Sorting them as (lower, higher) index restores the order
    // of the full pass, without which the same vehicles could get different corrections.
    std::ranges::sort(pairs);
    return true;
}

}  // namespace

// For callers without a room of their own: the buffers are built here and moved out. Corrections
// stand in the order of the views.
std::pair<std::vector<BumpCorrection>, std::vector<BumpContact>> resolve_vehicle_bumps(
    const std::vector<VehicleView>& views) {
    BumpRoom room;
    resolve_vehicle_bumps_into(views, room);
    return {std::move(room.corrections), std::move(room.contacts)};
}

void resolve_vehicle_bumps_into(std::span<const VehicleView> views, BumpRoom& room) {
    std::vector<BumpCorrection>& out = room.corrections;
    std::vector<BumpContact>& contacts = room.contacts;
    out.clear();
    contacts.clear();
    // Each correction starts as no push and the vehicle's own velocity, so entry i belongs to view
    // i and an untouched vehicle can be recognised later.
    for (const VehicleView& v : views) out.push_back({Vec3{}, v.velocity});
    // Every pair is tested in order; the pairs too far apart to meet are left out as long as
    // the pushes stay small enough to keep them apart, else every pair is tested again.
    if (near_pairs(views, room)) {
        bool kept_apart = true;
        for (const auto& [i, j] : room.pairs) {
            bump_pair(views[i], views[j], out[i], out[j], contacts);
            // Checked after each pair, since one push beyond the margin may bring a vehicle within
            // reach of another that near_pairs left out.
            if (!pushed_within_margin(out[i]) || !pushed_within_margin(out[j])) {
                kept_apart = false;
                break;
            }
        }
        if (kept_apart) return;
        // The partial result is dropped and the full pass starts afresh; otherwise pushes and
        // impulses would be applied twice and contacts listed twice.
        for (std::size_t i = 0; i < views.size(); ++i) out[i] = {Vec3{}, views[i].velocity};
        contacts.clear();
    }
    for (std::size_t i = 0; i < views.size(); ++i) {
        for (std::size_t j = i + 1; j < views.size(); ++j) {
            bump_pair(views[i], views[j], out[i], out[j], contacts);
        }
    }
}

void apply_vehicle_push(World& world, const VehicleView& view, const BumpCorrection& c) {
    const Vec3 d = c.push, wv = c.velocity, v = view.velocity;
    // The comparison is exact because an unbumped vehicle still carries the very values it started
    // with; it is then left uncommitted.
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f && wv.x == v.x && wv.y == v.y && wv.z == v.z) {
        return;
    }
    auto entity = entity_by_id(world, view.id);
    if (!entity) return;
    const VehicleState* state = world.store.get<VehicleState>(*entity);
    const Vehicle* record = world.store.get<Vehicle>(*entity);
    const VehicleBody* body = world.store.get<VehicleBody>(*entity);
    if (!state || !record || !body) return;
    const float h = state->heading;
    // The horizontal push goes through slide_vehicle, and the position and velocity it returns are
    // the ones committed. The vertical parts bypass it and are used directly.
    const SlideResult r = slide_vehicle(world, body->fit, view.position, h, d.x, d.z, wv);
    VehicleState next = *state;
    next.velocity = {r.velocity.x, wv.y, r.velocity.z};
    Vehicle moved = *record;
    // Speed is the velocity along the heading's forward direction, (-sin h, -cos h). At heading 0
    // that is -Z, so a velocity z of -5 gives a speed of 5; reversing gives a negative one.
    moved.speed = -std::sin(h) * next.velocity.x - std::cos(h) * next.velocity.z;
    commit_vehicle_motion(world, view.id, {r.position.x, view.position.y + d.y, r.position.z}, next,
                          std::move(moved));
}

// Applies a bump only if it begins during this step: the other vehicle must be clear of start
// beforehand and overlap the present position afterwards. The first vehicle that qualifies ends
// the search.
void predict_mirror_bump(World& world, ScriptId vehicle, Vec3 start) {
    const auto me = vehicle_view(world, vehicle);
    if (!me) return;
    const float dt = 1.0f / static_cast<float>(std::max<std::uint32_t>(world.tick_hz, 1));
    // Seconds by which the effect tick runs ahead of the world's tick. At 30 ticks a second, 3
    // ticks give 0.1; 7 give about 0.23, which is over the limit, so nothing is predicted.
    float lead = 0.0f;
    if (world.effect_tick && *world.effect_tick > world.tick) {
        lead = static_cast<float>(*world.effect_tick - world.tick) * dt;
    }
    if (lead > 0.2f) return;
    for (ScriptId id : ids_with_vehicle(world)) {
        if (id == vehicle) continue;
        auto other = vehicle_view(world, id);
        if (!other) continue;
        const float reach = me->radius + other->radius;
        const float ox = other->position.x + lead * other->velocity.x;
        const float oz = other->position.z + lead * other->velocity.z;
        if (std::hypot(ox - start.x, oz - start.z) < reach) continue;
        // One tick beyond the lead, to match the position this vehicle has after its own step; the
        // other is carried there in a straight line at its present velocity.
        const float later = lead + dt;
        if (std::fabs(other->position.y + later * other->velocity.y - me->position.y) >
            me->half_height + other->half_height) {
            continue;
        }
        VehicleView moved = *other;
        moved.position = {other->position.x + later * other->velocity.x,
                          other->position.y + later * other->velocity.y,
                          other->position.z + later * other->velocity.z};
        if (!(std::hypot(moved.position.x - me->position.x, moved.position.z - me->position.z) <
              reach)) {
            continue;
        }
        auto [corrections, contacts] = resolve_vehicle_bumps({*me, moved});
        // This vehicle was passed first, so the front correction is its own. The other vehicle's
        // correction and the contacts are dropped.
        apply_vehicle_push(world, *me, corrections.front());
        return;
    }
}

}  // namespace morva::world::vehicle
