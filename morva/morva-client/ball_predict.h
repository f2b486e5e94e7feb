#pragma once
// Ball prediction: each client frame the balls are simulated again from the mirror world's
// state through the player's inputs the server has not confirmed, so that flippers answer at
// once. The view draws the last two predicted poses of every ball; a prediction that lands a
// little away from the previous frame's becomes a fading visual offset instead of a snap.

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "morva/morva-client/pose_frame.h"
#include "morva/morva-client/view_feed.h"

namespace morva::client {

/// A ball's predicted poses one step before the end and at the end.
struct BallPoses {
    Pose before;
    Pose end;
};

/// The client's ball prediction.
struct BallPrediction {
    /// The input sequence the current prediction reaches.
    std::optional<std::uint32_t> reached;
    std::unordered_map<world::ScriptId, BallPoses> poses;
    std::unordered_map<world::ScriptId, FadingOffset<schema::Vec3>> offsets;
    /// Frames predicted, corrections with their summed and largest distance (m), and snaps.
    std::uint32_t frames = 0;
    std::uint32_t corrections = 0;
    float correction_sum = 0.0f;
    float largest_correction = 0.0f;
    std::uint32_t snaps = 0;
};

}  // namespace morva::client
