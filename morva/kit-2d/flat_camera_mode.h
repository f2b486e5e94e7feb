#pragma once
// The flat camera as a camera mode for a client that draws a 2D game: each frame's update
// reads the settings and the local player's free camera and hands the camera driver a state
// to step (following through the deadzone, or panning and zooming over the level), the mode's
// view options, and the has-free-camera test. What the driver leaves in a follow state is kept
// for the next frame in a box the client holds.

#include <any>
#include <functional>
#include <optional>
#include <utility>
#include <variant>

#include "morva/kit-2d/flat_camera.h"

namespace morva::kit2d {

/// The free camera's state: its centre (x and the vertical) and the settings it is drawn with
/// (their zoom the free view's, their bounds the free camera's box when it has one, pixel snap
/// only while the view holds still).
struct FlatFree {
    FlatCameraSettings settings;
    std::pair<float, float> centre;
};

/// What the client keeps between frames, in the box the update recognises by type.
struct FlatKept {
    std::optional<std::pair<float, float>> follow_centre;
    bool has_free_view = false;
    std::pair<float, float> free_centre;
    float free_zoom = 0;
};

/// The type the kept box must hold; a box holding anything else is replaced.
const std::type_info& flat_camera_state_type();

/// The local player's input of a frame: its entity (if any), the drag in screen pixels, the
/// pointer's screen position, the zoom factor (1 for none) and bounds that replace the camera
/// block's.
struct FlatInput {
    std::optional<world::ScriptId> player;
    float pan_x = 0;
    float pan_y = 0;
    float pointer_x = 0;
    float pointer_y = 0;
    float zoom_factor = 1;
    std::optional<std::pair<schema::Vec3, schema::Vec3>> bounds;
};

/// The state the driver steps: following (its centre written back to the kept box) or free.
struct FlatCameraState {
    std::variant<FlatFollow, FlatFree> state;
    /// Where the follow centre goes after each step; null for a free state.
    FlatKept* kept = nullptr;
};

/// One driver step: the follow pose (written back to the kept box) or the free pose.
world::CameraView flat_step(FlatCameraState& state, const FlatView& view, float seconds, bool cut);

/// The free camera's pose: its centre held in its bounds.
world::CameraView flat_free_pose(const FlatFree& state, const FlatView& view);

/// The pose centred on a point (x, and y from the side or −z from above), as the driver asks
/// while a script moves the camera.
world::CameraView flat_pose_at(const FlatCameraState& state, const FlatView& view,
                               schema::Vec3 point);

/// The pose on the pixel grid of the state's settings.
world::CameraView flat_snap(const world::CameraView& pose, const FlatCameraState& state,
                            const FlatView& view);

/// The frame's update: the state the driver steps this frame.
FlatCameraState flat_camera_update(const world::World& world, const FlatInput& input,
                                   std::any& kept, const FlatView& view);

/// The mode's share of the client's common view options.
struct FlatViewOptions {
    std::uint32_t words[2] = {0, 0};
    bool first = false;
    std::uint32_t value = 0;
    float pairs[2][2] = {{0, 0}, {0, 0}};
    bool next_to_last = false;
    bool last = false;
    bool operator==(const FlatViewOptions&) const = default;
};

/// The options adjusted for the flat view of the world (side or top).
FlatViewOptions flat_camera_options(FlatViewOptions options, const world::World& world);

/// Whether the entity's free camera reads as anything but none.
bool flat_camera_has_free(const world::World& world, world::ScriptId entity);

/// The flat mode's three operations, in the order the kit offers them.
struct FlatCameraMode {
    std::function<FlatCameraState(const world::World&, const FlatInput&, std::any&,
                                  const FlatView&)>
        update;
    std::function<FlatViewOptions(FlatViewOptions, const world::World&)> options;
    std::function<bool(const world::World&, world::ScriptId)> has_free;
};
const FlatCameraMode& flat_camera_mode();

}  // namespace morva::kit2d
