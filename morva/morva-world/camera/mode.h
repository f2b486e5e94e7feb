#pragma once
// A player's own camera mode, chosen by a script: the `CameraMode` component of the camera
// block, whose first value is 0 for no override or 1 to 7 for the modes third_person,
// first_person, shoulder, top_down, fixed, side_scroller and flat.

#include <cstdint>
#include <optional>
#include <string>

#include "morva/morva-world/world.h"

namespace morva::world {

/// A camera mode number (0 to 6) with the flag the camera settings supply.
struct CameraModeValue {
    std::uint8_t mode = 0;
    bool flag = false;
    bool operator==(const CameraModeValue&) const = default;
};

/// The player's override; none without the kind, the component, or with index 0.
std::optional<CameraModeValue> camera_mode_override(const World& world, ScriptId player);

/// Sets (mode 0 to 6) or clears (none) the player's override through a world edit; the error
/// texts are "entity {} is not a player" and "the camera block is not loaded".
std::optional<std::string> set_camera_mode(World& world, ScriptId player,
                                           std::optional<std::uint8_t> mode);

}  // namespace morva::world
