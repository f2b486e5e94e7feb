/*
 * Resolves where an entity is drawn by trying its possible sources in a fixed order, with the
 * first that applies deciding the result. `pose_of` is the dispatcher and calls itself for
 * attachment parents, while the helpers each produce one kind of pose. Predicted poses share one
 * step progress, so the player, the driven vehicle and the balls advance in phase, and fading
 * offsets are added after that blend. The frame passed in must have been built for the moment
 * being drawn. `pose_of` takes a mutable world because riding updates `ride_states`.
 */
#include "morva/morva-client/poses/poses.h"

#include <cmath>

#include "morva/morva-blocks/blocks/vehicles/live/status.h"
#include "morva/morva-blocks/blocks/attach/reads/attach_reads.h"
#include "morva/morva-client/poses/riding.h"
#include "morva/morva-client/session.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/camera/camera.h"
#include "morva/morva-world/camera/requests.h"
#include "morva/morva-world/players/spectating.h"

namespace morva::client {

namespace {

// Weighting both ends gives exactly `a` at 0 and `b` at 1 for finite inputs, so a finished blend
// lands on its target. `t` is not clamped here.
schema::Vec3 mix(schema::Vec3 a, schema::Vec3 b, float t) {
    return {a.x * (1 - t) + b.x * t, a.y * (1 - t) + b.y * t, a.z * (1 - t) + b.z * t};
}

// Turns about the y axis only, with half angles: a yaw of pi/2 gives about {0, 0.707, 0, 0.707}.
schema::Quat yaw_quat(float yaw) { return {0, std::sin(yaw / 2), 0, std::cos(yaw / 2)}; }

}  // namespace

// The offset is turned before it is added. With the parent at {5, 0, 0} and turned half way round
// y, an offset of {1, 0, 0} lands at {4, 0, 0}.
Pose apply_transform(const Pose& local, schema::Vec3 parent_position,
                     schema::Quat parent_rotation) {
    return Pose{rotation::rotation_compose(parent_rotation, local.rotation),
                parent_position + rotation::rotate_vector(parent_rotation, local.position)};
}

// `base` fills in only what the tween does not drive; without one, the sampled pose is used whole.
Pose tween_pose(const blocks::TweenState& tween, double time, std::optional<Pose> base) {
    const blocks::TweenSample s = blocks::sample_tween(tween, time);
    Pose out{s.rotation, s.position};
    if (base && tween.turn == blocks::TweenTurn::keep) out.rotation = base->rotation;
    if (base && !tween.moves() && tween.path.empty()) out.position = base->position;
    return out;
}

// The entry is the start of the step and `pose` its end: an entry 2 m behind is drawn 1.5 m behind
// at progress 0.25.
Pose blend_step(const StepBlend& blend, world::ScriptId id, Pose pose, std::uint64_t now_ms) {
    if (!blend.active) return pose;
    for (const StepBlendPose& entry : blend.poses) {
        if (entry.entity != id) continue;
        const float dx = entry.position.x - pose.position.x,
                    dy = entry.position.y - pose.position.y,
                    dz = entry.position.z - pose.position.z;
        // A distance that is not a number counts as near; a teleport is not smoothed.
        if (std::sqrt(dx * dx + dy * dy + dz * dz) > 10.0f) return pose;
        const float p = step_progress(blend, now_ms);
        return Pose{rotation::rotation_slerp(entry.rotation, pose.rotation, p),
                    mix(entry.position, pose.position, p)};
    }
    return pose;
}

// Only the position counts here, so the blended rotation is a placeholder. The offsets come after
// the blend, which keeps them out of its 10 m test.
schema::Vec3 local_position(const ClientWorld& cw, std::uint64_t now_ms) {
    const auto own = world::transform_of(cw.world, cw.local_player);
    const Pose b = blend_step(cw.step_blend, cw.local_player,
                              Pose{{}, own ? own->position : schema::Vec3{}}, now_ms);
    return b.position + faded(cw.correction_offset, now_ms) + faded(cw.seat_offset, now_ms);
}

// An override replaces yaw and pitch together; the smoothing below changes yaw alone.
std::pair<float, float> local_yaw(const ClientWorld& cw, std::uint64_t now_ms) {
    auto [yaw, pitch] =
        cw.look_override.value_or(std::pair{cw.last_input.yaw, cw.last_input.pitch});
    if (cw.smooth_yaw == 1 &&
        world::camera_mode(cw.world, cw.local_player).first !=
            static_cast<std::uint8_t>(world::CameraModeSetting::side_scroller)) {
        const float p = step_progress(cw.step_blend, now_ms);
        // `step_turn` is held back at the start and released over the step: with 0.4 rad and
        // progress 0.25, the yaw is still 0.3 rad short.
        yaw = yaw + cw.view_yaw_extra + cw.yaw_drift - cw.step_turn * (1 - p) +
              faded(cw.yaw_offset, now_ms);
    }
    return {yaw, pitch};
}

std::optional<Pose> vehicle_pose(const ClientWorld& cw, const PoseFrame& frame,
                                 world::ScriptId vehicle) {
    const auto seat = world::vehicle::vehicle_drive_state(cw.world, cw.local_player);
    // Passengers fail this test and see the vehicle from the snapshots, as everyone but the driver
    // does.
    if (seat && seat->vehicle == vehicle && seat->is_driver) {
        auto pose = transform_pose(cw.world, vehicle);
        if (!pose) return std::nullopt;
        Pose b = blend_step(cw.step_blend, vehicle, *pose, frame.now_ms);
        b.position = b.position + faded(cw.correction_offset, frame.now_ms);
        return b;
    }
    if (auto sampled = sample_snapshot(frame.bracket, vehicle)) return sampled;
    return transform_pose(cw.world, vehicle);
}

std::optional<Pose> pose_of(ClientWorld& cw, const PoseFrame& frame, world::ScriptId id,
                            std::uint32_t depth) {
    const world::World& world = cw.world;
    // Depths 0 to 3 follow a link, so at most four are taken. At depth 4 the entity falls through
    // to the sources below, which also ends a cycle of attachments.
    if (depth <= 3) {
        if (auto attached = blocks::attached_of(world, id)) {
            auto parent = pose_of(cw, frame, attached->parent, depth + 1);
            if (!parent) return std::nullopt;
            return apply_transform(Pose{attached->rotation, attached->offset}, parent->position,
                                   parent->rotation);
        }
    }
    // The seat offset turns with the vehicle's full rotation, but the occupant takes over only its
    // yaw and so stays upright on a slope.
    if (auto seat = world::vehicle::vehicle_drive_state(world, id)) {
        auto v = vehicle_pose(cw, frame, seat->vehicle);
        if (!v) return std::nullopt;
        schema::Vec3 position = v->position + rotation::rotate_vector(v->rotation, seat->offset);
        if (id == cw.local_player) position = position + faded(cw.seat_offset, frame.now_ms);
        return Pose{yaw_quat(rotation::rotation_yaw(v->rotation)), position};
    }
    if (id == cw.local_player) {
        return Pose{yaw_quat(local_yaw(cw, frame.now_ms).first), local_position(cw, frame.now_ms)};
    }
    if (world.mirror && is_client_local(id)) return transform_pose(world, id);
    if (world::vehicle::vehicle_status(world, id)) return vehicle_pose(cw, frame, id);
    if (auto ball = cw.ball_prediction.poses.find(id); ball != cw.ball_prediction.poses.end()) {
        const float p = step_progress(cw.step_blend, frame.now_ms);
        const BallPoses& b = ball->second;
        schema::Vec3 position = mix(b.before.position, b.end.position, p);
        if (auto o = cw.ball_prediction.offsets.find(id); o != cw.ball_prediction.offsets.end()) {
            position = position + faded(o->second, frame.now_ms);
        }
        return Pose{rotation::rotation_slerp(b.before.rotation, b.end.rotation, p), position};
    }
    // Returning here keeps tweened entities out of `ride_pose`, so a platform is never carried by
    // another.
    if (auto tween = blocks::tween_of(world, id)) {
        auto base = sample_snapshot(frame.bracket, id);
        if (!base) base = transform_pose(world, id);
        return tween_pose(*tween, frame.tween_clock, base);
    }
    auto base = sample_snapshot(frame.bracket, id);
    if (!base) base = transform_pose(world, id);
    if (!base) return std::nullopt;
    return ride_pose(cw.ride_states, cw, *base, id, frame.now_ms, frame.tween_parts,
                     frame.snapshot_seconds, frame.tween_clock);
}

schema::Vec3 local_view_position(ClientWorld& cw, std::uint64_t now_ms) {
    if (!world::vehicle::vehicle_drive_state(cw.world, cw.local_player)) {
        return local_position(cw, now_ms);
    }
    // Only the seated case needs the frame, since the vehicle may have to be sampled from the
    // snapshots.
    const PoseFrame frame = build_pose_frame(cw, now_ms, cw.world.tick_hz);
    if (auto pose = pose_of(cw, frame, cw.local_player, 0)) return pose->position;
    if (auto own = world::transform_of(cw.world, cw.local_player)) return own->position;
    return {};
}

}  // namespace morva::client
