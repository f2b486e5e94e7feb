#pragma once
// The camera part of a client world's view state: the numbered queue of camera requests that
// client scripts make, the entities the last follow request follows, the world's camera mode
// override, the camera the client last drew, the aiming flag and a spectator's camera text.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "morva/morva-world/camera/math.h"
#include "morva/morva-world/ids.h"

namespace morva::world {

/// One camera request of a client script; numbers are f32, durations in seconds, fov in
/// degrees, one-byte choices copied as given.
namespace camera_request {
struct Shake {
    float intensity = 0.0f;  ///< 0..1
    float duration = 0.0f;   ///< 0..2
    bool operator==(const Shake&) const = default;
};
struct MoveTo {
    std::optional<Vec3> look_at;
    std::optional<float> fov;
    Vec3 position;
    float duration = 0.0f;  ///< 0..30
    std::uint8_t ease = 0;
    bool operator==(const MoveTo&) const = default;
};
struct LookAt {
    std::optional<float> fov;
    Vec3 target;
    float duration = 0.0f;  ///< 0..30
    std::uint8_t ease = 0;
    bool operator==(const LookAt&) const = default;
};
struct Follow {
    std::optional<float> fov;
    Vec3 offset;
    Vec3 look_offset;
    float margin = 0.0f;     ///< 0..0.4
    float lead = 0.0f;       ///< 0..2
    float smoothing = 0.0f;  ///< 0..1
    float duration = 0.0f;   ///< 0..30
    std::uint8_t relative = 0;
    std::uint8_t fit = 0;
    std::uint8_t ease = 0;
    bool operator==(const Follow&) const = default;
};
struct ReturnToPlayer {
    float duration = 0.0f;  ///< 0..30
    std::uint8_t ease = 0;
    bool operator==(const ReturnToPlayer&) const = default;
};
}  // namespace camera_request

/// A camera request, in the variant order of the client's queue.
using CameraRequest =
    std::variant<camera_request::Shake, camera_request::MoveTo, camera_request::LookAt,
                 camera_request::Follow, camera_request::ReturnToPlayer>;

/// One queued request with its number.
struct QueuedCameraShot {
    std::uint32_t sequence = 0;
    CameraRequest request;
    bool operator==(const QueuedCameraShot&) const = default;
};

/// The camera of the last frame the client drew, with its viewport (pixels).
struct DrawnCamera {
    CameraView view;
    Viewport viewport;
};

/// The camera state of a client world.
struct CameraShots {
    /// The number of the last queued request (0 before the first).
    std::uint32_t sequence = 0;
    /// The newest 16 requests, oldest first.
    std::vector<QueuedCameraShot> queue;
    /// The entities the last accepted follow request follows.
    std::vector<ScriptId> follow_targets;
    /// The world's mode override (255: none) and its flag.
    std::uint8_t mode_override = 255;
    std::uint8_t mode_flag = 0;
    /// None before the client has drawn a frame.
    std::optional<DrawnCamera> pose;
    /// The camera the view's pointer rays go through, copied from the view every input frame;
    /// none before the view has one.
    std::optional<DrawnCamera> pointer;
    /// A client script asks the camera to aim (narrower view, over the shoulder).
    bool aiming = false;
    /// The text of a recording spectator's camera; none on a player's client.
    std::optional<std::string> spectator_name;
};

}  // namespace morva::world
