#pragma once
// Client ball prediction on the mirror world: the scene the local player can drive (balls and
// flippers, with who drives each flipper), one predicted tick of it with the actions a replayed
// input holds, and the predicted poses. It reads the mirror world and never writes to it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/balls/live/ball_records.h"

namespace morva::blocks {

/// Who drives a flipper while the client replays its inputs.
enum class FlipperControl : std::uint8_t {
    /// The local player's: raised exactly while the replayed input holds its action.
    local = 0,
    /// Ownerless, shown raised while the local player does not hold its action: stays raised.
    held_up = 1,
    /// Not the local player's: keeps the snapshot's target.
    server = 2,
};

/// The most balls a prediction steps.
inline constexpr std::size_t predicted_ball_limit = 32;

struct ClientBallScene {
    std::vector<BallRecord> balls;
    std::vector<FlipperRecord> flippers;
    std::vector<FlipperControl> controls;
};

/// A predicted pose of a ball or a flipper.
struct PredictedPose {
    ScriptId id = 0;
    schema::Vec3 position;
    schema::Quat rotation;
};

/// The scene of the mirror world for the local player with its action ids and those held in
/// its newest input; none when no flipper is the local player's to press or keep raised.
std::optional<ClientBallScene> client_ball_scene(const world::World& world, ScriptId player,
                                                 std::span<const std::string> actions,
                                                 std::span<const std::string> held);

/// One predicted tick with the actions held in the replayed input.
void step_client_balls(ClientBallScene& scene, const world::World& world,
                       std::span<const std::string> held);

/// Each ball's pose, then each flipper's.
std::vector<PredictedPose> predicted_ball_poses(const ClientBallScene& scene);

}  // namespace morva::blocks
