#pragma once
// Where the client view draws one entity at one moment. Attached entities follow their parent,
// seated ones their vehicle, the local player its prediction with the fading corrections, the
// vehicle it drives its predicted pose, predicted balls their newest prediction, tweened parts
// their tween at the predicted clock, and everything else the recorded snapshots (carried
// along when it stands on a moving part).

#include <cstdint>
#include <optional>
#include <utility>

#include "morva/morva-client/poses/pose_frame.h"
#include "morva/morva-client/prediction/view_feed.h"

namespace morva::client {

/// The local player's drawn position (m) at host time `now_ms`.
schema::Vec3 local_view_position(ClientWorld& cw, std::uint64_t now_ms);

/// The entity's drawn pose; `depth` counts the attachment links followed (callers pass 0).
std::optional<Pose> pose_of(ClientWorld& cw, const PoseFrame& frame, world::ScriptId id,
                            std::uint32_t depth);

/// A vehicle's drawn pose: predicted when the local player drives it, else from the snapshots.
std::optional<Pose> vehicle_pose(const ClientWorld& cw, const PoseFrame& frame,
                                 world::ScriptId vehicle);

/// The local player's predicted position with the step blend and the fading offsets (m).
schema::Vec3 local_position(const ClientWorld& cw, std::uint64_t now_ms);

/// The drawn view yaw and pitch (rad).
std::pair<float, float> local_yaw(const ClientWorld& cw, std::uint64_t now_ms);

/// The pose blended from the entity's step-blend pose over the step; unchanged without an
/// entry within 10 m.
Pose blend_step(const StepBlend& blend, world::ScriptId id, Pose pose, std::uint64_t now_ms);

/// The tween's pose at `time` (s), keeping the base's rotation when the tween does not turn
/// and its position when it neither moves nor follows a path.
Pose tween_pose(const blocks::TweenState& tween, double time, std::optional<Pose> base);

/// A local pose (rotation and offset) placed in its parent's frame.
Pose apply_transform(const Pose& local, schema::Vec3 parent_position, schema::Quat parent_rotation);

}  // namespace morva::client
