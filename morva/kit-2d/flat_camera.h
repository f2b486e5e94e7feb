#pragma once
// The flat camera of a 2D game: an orthographic view from the side (or straight down) that
// follows the local player through a deadzone, stays inside the level's bounds, keeps pixel art
// crisp, and pans and zooms while the player has a free camera. Pure operations for a client
// that draws the game; `Camera.screenToWorld` reads the camera the client last drew.

#include <cstdint>
#include <optional>
#include <utility>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-world/camera/math.h"
#include "morva/morva-world/world.h"

namespace morva::kit2d {

/// The camera block's flat-view settings.
struct FlatCameraSettings {
    /// Straight down (2d-top) rather than from the side.
    bool top = false;
    /// Metres of level from the view's top to its bottom.
    float zoom = 12;
    float deadzone_width = 2;
    float deadzone_height = 1.5f;
    /// Seconds of lag once the camera follows; 0 is rigid.
    float follow_smoothing = 0.08f;
    /// Two corners of the level, in either order.
    std::optional<std::pair<schema::Vec3, schema::Vec3>> bounds;
    bool pixel_snap = true;
    /// Art pixels per metre.
    float ppu = 32;
};

/// What the client hands the camera each frame: the screen size (pixels), the point it follows
/// and the field of view (degrees).
struct FlatView {
    float width = 1;
    float height = 1;
    schema::Vec3 target;
    float fov_degrees = 60;
};

/// The follow state kept between frames: the last centre (x and the vertical: y from the side,
/// −z from above).
struct FlatFollow {
    FlatCameraSettings settings;
    std::optional<std::pair<float, float>> centre;
};

FlatCameraSettings flat_camera_settings(const world::World& world);

/// A point's vertical on the screen: y from the side, −z from above.
inline float flat_vertical(const FlatCameraSettings& settings, schema::Vec3 point) {
    return settings.top ? -point.z : point.y;
}

/// Screen pixels per metre at the settings' zoom; `snap` makes it a whole number of screen
/// pixels per art pixel.
float flat_pixels_per_metre(const FlatCameraSettings& settings, float height, bool snap);

/// The centre held inside the bounds (a level narrower than the view is centred).
std::pair<float, float> clamp_to_bounds(const FlatCameraSettings& settings,
                                        std::pair<float, float> centre, float width, float height);

/// The orthographic pose centred on (x, vertical), at the target's depth (or height) + 100 m.
world::CameraView flat_pose(const FlatCameraSettings& settings, const FlatView& view,
                            std::pair<float, float> centre);

/// The pose on the screen's pixel grid.
world::CameraView snap_to_pixels(const FlatCameraSettings& settings, world::CameraView pose,
                                 float width, float height);

/// One follow step: through the deadzone with smoothing, jumping on a cut or 50 m away.
world::CameraView flat_follow_pose(FlatFollow& state, const FlatView& view, float seconds,
                                   bool cut);

/// The point of the play plane (z = 0 from the side, y = 0 from above) under a screen ray; none
/// for a ray along the plane.
std::optional<schema::Vec3> screen_to_plane(bool top, schema::Vec3 origin, schema::Vec3 direction);

/// The native behind Camera.screenToWorld: (player, x, y) → the plane point under that screen
/// pixel through the pointer's camera (the world's `camera.pointer`) as a Vector3, or false
/// before the view has a camera and for anyone but the local player.
blocks::BlockCallResult screen_to_world_native(world::World& world, schema::ValueList args);

}  // namespace morva::kit2d
