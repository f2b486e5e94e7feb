#pragma once
// A player's size, and the game's camera settings: the camera block's settings read by
// position into one record with defaults, adjusted by the first kit with a camera hook; the
// camera distance a client script chooses.

#include <cstdint>
#include <optional>
#include <utility>

#include "lib/base/error.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// The camera block's `mode` setting, numbered as its variants.
enum class CameraModeSetting : std::uint8_t {
    third_person = 0,
    first_person = 1,
    shoulder = 2,
    top_down = 3,
    fixed = 4,
    side_scroller = 5,
    flat = 6,
};

/// The game's camera settings (distances in m, angles in degrees).
struct CameraSettings {
    float distance = 4.0f;
    float min_distance = 1.0f;
    float max_distance = 10.0f;
    float smoothing = 0.06f;
    float fov = 70.0f;
    float aim_fov = 45.0f;
    float shoulder = 0.6f;
    float view_distance = 16.0f;
    float angle = 60.0f;
    float yaw = 0.0f;
    schema::Vec3 position{0.0f, 12.0f, 12.0f};
    CameraModeSetting mode = CameraModeSetting::third_person;
    /// Travels with the mode to the readers of the camera mode.
    bool mode_flag = false;
    bool collision = true;
    bool shake = true;
};

/// The `size` and `size_seconds` of the entity's `Player`.
std::optional<std::pair<float, float>> player_size(const World& world, ScriptId id);

/// The entity's size, 1 for anything that is no player.
float size_scale_of(const World& world, ScriptId id);

/// Sets a player's size (clamped to 0.5..4, NaN: 1) and the seconds a change takes (clamped
/// to 0.2..10; absent or NaN: 0.5). False on a mirror world or without `Player`; unchanged
/// values are not written.
bool set_player_size(World& world, ScriptId id, float size, std::optional<float> seconds);

/// The camera settings with their defaults, adjusted by the first kit with a camera hook.
CameraSettings camera_settings(const World& world);

/// Sets the client's camera distance (m), clamped between the settings' two distance limits;
/// fails with "expected a number, got NaN".
base::Result<float> set_camera_distance(World& world, double distance);

}  // namespace morva::world
