#pragma once
// Camera requests of client scripts: each one checked, clamped and queued under a number the
// client consumes; follow targets; the camera mode that applies to a player; and where a world
// point shows on the client's screen.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/base/error.h"
#include "morva/morva-world/camera/shots.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// The most requests the queue keeps.
inline constexpr std::size_t camera_queue_limit = 16;
/// The most entities one follow request follows.
inline constexpr std::size_t camera_follow_limit = 32;

/// Checks and clamps `request` and queues it; its sequence number (never 0), or "expected a
/// finite point" / "expected a number, got NaN" with nothing queued.
base::Result<std::uint32_t> queue_camera_shot(World& world, CameraRequest request);

/// Queues a follow request and makes `targets` (1 to 32 ids) the follow targets; on failure
/// the targets stay as they were.
base::Result<std::uint32_t> camera_follow(World& world, std::vector<ScriptId> targets,
                                          camera_request::Follow request);

/// The camera mode (0 to 6, 7 follow) and flag for `player`: the player's own override, else
/// the world's, else the camera settings'.
std::pair<std::uint8_t, std::uint8_t> camera_mode(const World& world,
                                                  std::optional<ScriptId> player);

/// Where `point` shows on the client's screen; none before the client drew a frame.
std::optional<ScreenPoint> world_to_screen(const World& world, Vec3 point);

}  // namespace morva::world
