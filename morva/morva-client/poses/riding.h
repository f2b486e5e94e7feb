#pragma once
// Riding moving parts: the view draws other players from snapshots a little in the past but
// tweened parts at the predicted clock, so a player standing on a moving platform is carried
// along with the platform's movement between the two clocks, faded in and out over 200 ms.

#include <cstdint>
#include <map>
#include <span>

#include "morva/morva-client/poses/pose_frame.h"

namespace morva::client {

/// A player's riding state.
struct RideState {
    /// 1 while the player stands on a part.
    std::uint32_t standing = 0;
    /// The part it stands (or last stood) on.
    world::ScriptId platform = 0;
    /// The newest host time the entry was updated at (ms).
    std::uint64_t time = 0;
    /// How much of the carrying is applied (0..1).
    float weight = 0.0f;
};

/// Riding states by player entity.
using RideStates = std::map<world::ScriptId, RideState>;

/// The player's snapshot pose `base` carried by the platform it stands on, from the snapshot
/// clock to the tween clock (s); `base` itself for anything that is no player or stands on
/// nothing.
Pose ride_pose(RideStates& states, const ClientWorld& cw, Pose base, world::ScriptId id,
               std::uint64_t now_ms, std::span<const TweenPose> platforms, double snapshot_seconds,
               double tween_clock);

}  // namespace morva::client
