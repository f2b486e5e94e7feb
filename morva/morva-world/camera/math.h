#pragma once
// Camera maths: the world ray under a screen point and the screen point of a world point, and
// the per-frame camera driver: held shots with eased transitions, follow shots over targets
// (with fitting and smoothing) and camera shake. Angles: yaw about +y, pitch about +x, forward
// is −z.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "morva/morva-rotation/rotation.h"

namespace morva::world {

using rotation::Vec3;

/// One camera view.
struct CameraView {
    /// 0 perspective, 1 orthographic; 2 marks no view where one is optional.
    std::uint32_t projection = 0;
    /// Orthographic: metres from the screen's centre to its top edge.
    float ortho_half_height = 0.0f;
    Vec3 position;
    /// View angles (rad).
    float yaw = 0.0f;
    float pitch = 0.0f;
    /// Full vertical field of view (rad).
    float fov = 0.0f;
    bool operator==(const CameraView&) const = default;
};

/// Screen size in pixels; each side counts as at least 1.
struct Viewport {
    float width = 1.0f;
    float height = 1.0f;
};

/// A screen position (pixels from the top-left), its depth along the view (m) and whether it
/// lies on screen in front of the camera.
struct ScreenPoint {
    float x = 0.0f;
    float y = 0.0f;
    float depth = 0.0f;
    bool visible = false;
};

/// The camera's forward, right and up vectors for a yaw and pitch (rad).
struct CameraBasis {
    Vec3 forward, right, up;
};
CameraBasis camera_basis(float yaw, float pitch);

/// The world ray (origin, unit direction) under the screen point (pixels).
std::pair<Vec3, Vec3> screen_ray(const CameraView& view, Viewport viewport, float x, float y);

/// Where the world point shows on screen.
ScreenPoint world_to_screen(const CameraView& view, Viewport viewport, Vec3 point);

/// Easing curves of a shot's transition.
enum class Ease : std::uint8_t { linear = 0, ease_in = 1, ease_out = 2, ease_in_out = 3 };

/// A held shot: a fixed view (kind 0 perspective, 1 orthographic), a follow shot (2) or a
/// return to the rig's own view (3), reached from `from` over `duration` ms.
struct CameraShot {
    CameraView from;
    std::optional<float> fov_override;
    std::uint32_t kind = 0;
    float target_ortho_half_height = 0.0f;
    Vec3 target_position;
    float target_yaw = 0.0f;
    float target_pitch = 0.0f;
    /// Milliseconds on the frame clock.
    std::uint64_t start = 0;
    std::uint64_t duration = 0;
    Ease ease = Ease::linear;
};

/// A decaying camera shake (milliseconds).
struct CameraShake {
    bool active = false;
    std::uint64_t duration = 0;
    std::uint64_t start = 0;
    float strength = 0.0f;
};

/// One follow target: position (m), radius (m) and facing yaw (rad).
struct FollowTarget {
    Vec3 position;
    float radius = 0.0f;
    float yaw = 0.0f;
};

/// How a follow shot frames its targets.
struct FollowSettings {
    /// Camera and look point from the targets' centre (m).
    Vec3 offset;
    Vec3 look_offset;
    /// Share of the screen kept clear at each edge.
    float margin = 0.0f;
    /// Seconds of the targets' movement the look point runs ahead.
    float lead = 0.0f;
    /// Lag (s); 0 is rigid.
    float smoothing = 0.0f;
    /// Offsets turn with the first target's facing.
    bool relative = false;
    /// Pull back until every target is in frame.
    bool fit = false;
};

/// The follow shot's state kept between frames.
struct FollowState {
    std::optional<FollowSettings> settings;
    std::vector<FollowTarget> targets;
    std::optional<Vec3> previous_centre;
    Vec3 centre_velocity;
    /// Smoothing memory: camera x, y, z and look x, y, z, each a value and a rate.
    bool smoothing_valid = false;
    float values[6] = {};
    float rates[6] = {};
    /// The last follow result (projection 2 until the first).
    CameraView last{2};
};

/// The camera rig's state kept between frames.
struct CameraRig {
    std::optional<std::uint64_t> last_frame;
    bool started = false;
    CameraShake shake;
    /// The frame's view before shake.
    CameraView last_view;
    std::optional<CameraShot> shot;
    FollowState follow;
};

/// What one frame runs with: the clock (ms), the viewport and the two shake switches (shake is
/// added while the first is on and the second off).
struct CameraFrameContext {
    std::uint64_t now = 0;
    Viewport viewport;
    bool shake_on = true;
    bool shake_held = false;
};

/// The rig's three operations: its own view (given dt in s and the first-frame flag), the hook
/// that makes a running shot's view the frame's, and the output of the final view.
struct CameraRigCallbacks {
    std::function<CameraView(const CameraFrameContext&, float dt, bool first)> own_view;
    std::function<CameraView(const CameraView& blended)> take_shot;
    std::function<void(const CameraView&)> output;
};

/// The view of a running shot at `now` (ms), from its from view to its target.
CameraView blend_shot(const CameraShot& shot, const CameraView& base,
                      const std::optional<CameraView>& follow, std::uint64_t now);

/// The follow shot's view this frame (none without follow settings or a follow shot); updates
/// the follow memory.
std::optional<CameraView> follow_camera(FollowState& follow, const CameraShot& shot,
                                        Viewport viewport, float dt, float base_fov);

/// Runs one camera frame.
void camera_frame(CameraRig& rig, const CameraFrameContext& context,
                  const CameraRigCallbacks& callbacks);

}  // namespace morva::world
