#pragma once
// Ball prediction: each client frame the balls are simulated again from the mirror world's
// state through the player's inputs the server has not confirmed, so that flippers answer at
// once. The view draws the last two predicted poses of every ball; a prediction that lands a
// little away from the previous frame's becomes a fading visual offset instead of a snap.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "morva/morva-client/poses/pose_frame.h"
#include "morva/morva-client/prediction/view_feed.h"
#include "morva/morva-world/input/control_input.h"

namespace morva::client {

/// One body of a ball scene as the solver holds it: a ball or a flipper.
struct BallSolverBody {
    world::ScriptId id = 0;
    schema::Vec3 position;
    schema::Quat rotation;
};

/// The ball game's scene of the mirror world, stepped by the same solver step as the server's.
class ClientBallScene {
  public:
    virtual ~ClientBallScene() = default;
    /// The scene's bodies in the solver's order.
    virtual std::vector<BallSolverBody> bodies() const = 0;
    /// One tick with the action ids held in the replayed input.
    virtual void step(const world::World& world, std::span<const std::string> held) = 0;
};

/// Gathers the ball scene of the mirror world for the local player with its action ids and
/// those held in the newest confirmed input; none when there is nothing to predict.
using BallSceneSource = std::function<std::unique_ptr<ClientBallScene>(
    const world::World& world, world::ScriptId player, std::span<const std::string> actions,
    std::span<const std::string> held)>;

/// At most this many unconfirmed inputs are replayed per frame.
inline constexpr std::size_t ball_replay_limit = 30;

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
    /// Where scenes come from; without one nothing is predicted.
    BallSceneSource scene_source;
};

/// The action ids an input holds: the ids of `actions` at indices below 32 whose bit is set.
std::vector<std::string> held_action_ids(const world::ControlInput& input,
                                         std::span<const std::string> actions);

struct ClientWorld;

/// One frame of ball prediction through the `unconfirmed` inputs (oldest first) from the
/// scene of the confirmed `base` input, at host time `frame_ms`.
void predict_balls(ClientWorld& cw, std::span<const world::ControlInput> unconfirmed,
                   const world::ControlInput& base, std::span<const std::string> actions,
                   std::uint64_t frame_ms);

}  // namespace morva::client
