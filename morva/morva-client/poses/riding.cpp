/*
 * Carries a player's snapshot pose by the motion its platform makes between two clocks.
 * `ride_pose` looks for a platform under the feet at the snapshot clock, updates the entity's fade
 * weight in `RideStates`, then applies the platform's change of pose by that weight. The states
 * must outlive the frame, because the weight grows and shrinks with the host time between calls. A
 * repeated call at the same time leaves an existing weight as it was.
 */
#include "morva/morva-client/poses/riding.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-client/poses/poses.h"
#include "morva/morva-client/session.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/characters/state.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::client {

namespace {

constexpr float feet_drop = 0.9f;
constexpr float side_margin = 0.45f;
// The feet may be from 0.15 m below the top to 0.35 m above it, which tolerates small height
// differences between snapshot and tween.
constexpr float below_top = 0.15f;
constexpr float above_top = 0.35f;
constexpr double fade_ms = 200.0;
constexpr std::size_t prune_above = 64;
// Entries go once they are 5000 ms old, and only when a call finds more than 64 of them.
constexpr std::uint64_t max_age_ms = 4999;

Pose platform_pose(const TweenPose& p, double time) {
    return tween_pose(p.tween, time, Pose{p.rotation, p.position});
}

// The product `a * b` applies `b` first, then `a`.
schema::Quat hamilton(schema::Quat a, schema::Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// The first platform whose top the feet stand on at the snapshot clock.
const TweenPose* platform_under(std::span<const TweenPose> platforms, schema::Vec3 feet,
                                double snapshot_seconds) {
    // The first match wins, not the nearest; with the list ascending by id, that is the lowest id.
    for (const TweenPose& p : platforms) {
        const Pose q = platform_pose(p, snapshot_seconds);
        // The conjugate brings the feet into the platform's own axes, so a turned or tilted part
        // is still tested as a plain box. It equals the inverse only for a unit quaternion.
        const schema::Vec3 local = rotation::rotate_vector(
            schema::Quat{-q.rotation.x, -q.rotation.y, -q.rotation.z, q.rotation.w},
            feet - q.position);
        const float above = local.y - p.half.y;
        if (std::abs(local.x) <= p.half.x + side_margin &&
            std::abs(local.z) <= p.half.z + side_margin && above >= -below_top &&
            above <= above_top) {
            return &p;
        }
    }
    return nullptr;
}

// An entity without a motion state counts as grounded.
bool airborne(const world::World& world, world::ScriptId id) {
    auto state = world::motion_state_name(world, id);
    return state && (*state == "glide" || *state == "wall" || *state == "air");
}

}  // namespace

Pose ride_pose(RideStates& states, const ClientWorld& cw, Pose base, world::ScriptId id,
               std::uint64_t now, std::span<const TweenPose> platforms, double ts, double tc) {
    if (platforms.empty()) return base;
    auto player = cw.world.registry.known.player;
    if (!player || !world::has_component(cw.world, id, *player)) return base;
    const TweenPose* under = nullptr;
    if (!airborne(cw.world, id)) {
        under = platform_under(platforms,
                               {base.position.x, base.position.y - feet_drop, base.position.z}, ts);
    }
    // Pruning comes before the lookup, so the entry `it` refers to cannot be erased.
    if (states.size() > prune_above) {
        std::erase_if(states, [&](const auto& e) {
            return (now > e.second.time ? now - e.second.time : 0) > max_age_ms;
        });
    }
    // A player first seen on a platform starts at full weight instead of fading in.
    auto [it, inserted] = states.try_emplace(
        id, RideState{under ? 1u : 0u, under ? under->id : 0u, now, under ? 1.0f : 0.0f});
    RideState& s = it->second;
    // The subtraction is unsigned, so an earlier `now` must give 0 rather than wrap.
    const std::uint64_t dt = now > s.time ? now - s.time : 0;
    s.time = std::max(s.time, now);
    const auto q = static_cast<float>(static_cast<double>(dt) / fade_ms);
    if (under) {
        s.weight = std::min(s.weight + q, 1.0f);
        s.standing = 1;
        s.platform = under->id;
    } else {
        // The platform is remembered while the weight runs out, so stepping off fades the
        // carrying: 50 ms takes away 0.25.
        s.weight = std::max(s.weight - q, 0.0f);
    }
    if (!(s.weight > 0) || s.standing == 0) return base;
    auto found = std::find_if(platforms.begin(), platforms.end(),
                              [&](const TweenPose& p) { return p.id == s.platform; });
    if (found == platforms.end()) return base;
    const Pose a = platform_pose(*found, ts);
    const Pose b = platform_pose(*found, tc);
    // The turn from `a` to `b`, as `b` times the inverse of `a`.
    const schema::Quat d = hamilton(
        b.rotation, schema::Quat{-a.rotation.x, -a.rotation.y, -a.rotation.z, a.rotation.w});
    const schema::Vec3 turned = rotation::rotate_vector(d, base.position - a.position);
    const schema::Vec3 carried{b.position.x + turned.x, b.position.y + turned.y,
                               b.position.z + turned.z};
    // Only the yaw of that turn reaches the player, who stays upright when the platform tilts.
    const schema::Quat heading = rotation::heading_rotation(rotation::rotation_yaw(d));
    const schema::Quat turned_rotation = rotation::rotation_compose(heading, base.rotation);
    const float w = s.weight;
    // Smoothstep eases both ends of the fade: a weight of 0.25 gives 0.156, and 0.5 gives 0.5.
    const float k = w * w * (3 - 2 * w);
    return Pose{
        rotation::rotation_slerp(base.rotation, turned_rotation, k),
        {carried.x * k + base.position.x * (1 - k), carried.y * k + base.position.y * (1 - k),
         carried.z * k + base.position.z * (1 - k)}};
}

}  // namespace morva::client
