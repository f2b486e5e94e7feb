/*
 * Runs the unconfirmed inputs through a freshly gathered scene each client frame and keeps, per
 * body, the pose before the last step and the pose after it. predict_balls turns each input into
 * action ids with held_action_ids, steps the scene, then compares the new poses with those the
 * previous call left in BallPrediction. Where the two disagree about the same input number, the
 * difference goes into a per-body fading offset. Poses, offsets and the reached number carry over
 * between calls, so a frame without a scene clears all three.
 */
#include "morva/morva-client/prediction/ball_predict.h"

#include <cmath>

#include "morva/morva-client/session.h"
#include "morva/morva-rotation/vec3_math.h"

namespace morva::client {

namespace {

// Differences below this leave a running offset and the statistics untouched; from here up to
// snap_error they are smoothed.
constexpr float ignored_error = 0.005f;  // m
constexpr float snap_error = 1.0f;       // m
constexpr float longest_offset = 10.0f;  // m

// A rotation that gives no valid result falls back to the default Quat, while the position is
// kept.
Pose pose_of_body(const BallSolverBody& b) {
    const schema::Quat q = b.rotation;
    return Pose{rotation::rotation_from_quaternion(q.x, q.y, q.z, q.w).value_or(schema::Quat{}),
                b.position};
}

}  // namespace

// Bit i stands for actions[i]: held_actions 5 (binary 101) with three actions gives the first and
// the third. The loop stops at 32 because shifting a 32-bit 1u further is undefined.
std::vector<std::string> held_action_ids(const world::ControlInput& input,
                                         std::span<const std::string> actions) {
    std::vector<std::string> held;
    for (std::size_t i = 0; i < actions.size() && i < 32; ++i) {
        if (input.held_actions & (1u << i)) held.push_back(actions[i]);
    }
    return held;
}

void predict_balls(ClientWorld& cw, std::span<const world::ControlInput> unconfirmed,
                   const world::ControlInput& base, std::span<const std::string> actions,
                   std::uint64_t frame_ms) {
    BallPrediction& bp = cw.ball_prediction;
    std::unique_ptr<ClientBallScene> scene;
    // The acked_seq test also guards the dereference further down.
    if (cw.local_entity && cw.acked_seq && bp.scene_source) {
        scene = bp.scene_source(cw.world, cw.local_player, actions, held_action_ids(base, actions));
    }
    // Clearing reached together with the poses keeps the next prediction from being compared with
    // one made before the gap. The counters stay.
    if (!scene) {
        bp.poses.clear();
        bp.offsets.clear();
        bp.reached.reset();
        return;
    }
    // Inputs are oldest first, so beyond the limit it is the newest ones that are left out, and
    // reached counts just those replayed.
    const std::size_t n = std::min(unconfirmed.size(), ball_replay_limit);
    std::vector<BallSolverBody> before = scene->bodies();
    for (std::size_t i = 0; i < n; ++i) {
        // Taken again ahead of each step, so after the loop it lags exactly one step behind the
        // scene. With no inputs both poses are the same.
        before = scene->bodies();
        scene->step(cw.world, held_action_ids(unconfirmed[i], actions));
    }
    const std::vector<BallSolverBody> after = n == 0 ? before : scene->bodies();

    // With 100 acknowledged and 3 inputs replayed, the prediction reaches 103.
    const std::uint32_t reached = *cw.acked_seq + static_cast<std::uint32_t>(n);
    bp.frames += 1;
    const std::optional<std::uint32_t> previous_reached = bp.reached;
    auto previous = std::move(bp.poses);
    bp.poses.clear();
    bp.reached = reached;
    // Bodies are paired by index, which relies on the scene keeping its order from step to step.
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
        const world::ScriptId id = before[i].id;
        const BallPoses poses{pose_of_body(before[i]), pose_of_body(after[i])};
        auto old = previous.find(id);
        if (previous_reached && old != previous.end() &&
            (*previous_reached == reached - 1 || *previous_reached == reached)) {
            // One input further: the new start should be where the last prediction ended;
            // as far: where it started.
            const schema::Vec3 then = *previous_reached == reached - 1
                                          ? old->second.end.position
                                          : old->second.before.position;
            const schema::Vec3 d = poses.before.position - then;
            const float e = length(d);
            if (e >= ignored_error) {
                FadingOffset<schema::Vec3>& offset = bp.offsets[id];
                // Too far to glide: the offset is zeroed so the body shows at its new place, and
                // this counts as a snap, not a correction.
                if (e > snap_error) {
                    offset.value = {};
                    bp.snaps += 1;
                } else {
                    if (d.x != 0 || d.y != 0 || d.z != 0) {
                        // What is left of the old offset minus the new error keeps the drawn
                        // position continuous: no offset and an error of 0.2 m along x give -0.2
                        // m, which then fades.
                        const float w = offset.weight(frame_ms);
                        const schema::Vec3 next{w * offset.value.x - d.x, w * offset.value.y - d.y,
                                                w * offset.value.z - d.z};
                        if (length(next) > longest_offset) {
                            offset = FadingOffset<schema::Vec3>{};
                        } else {
                            offset = FadingOffset<schema::Vec3>{0, 0, frame_ms, next};
                        }
                    }
                    bp.corrections += 1;
                    bp.correction_sum += e;
                    bp.largest_correction = std::max(bp.largest_correction, e);
                }
            }
        }
        bp.poses[id] = poses;
    }
    // Bodies that left the scene lose their offsets too.
    std::erase_if(bp.offsets, [&](const auto& e) { return !bp.poses.contains(e.first); });
}

}  // namespace morva::client
