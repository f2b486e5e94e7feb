#pragma once
// The respawn block's settings as its code reads them.

#include <cstdint>
#include <span>
#include <string>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The respawn settings, one field per setting.
struct RespawnSettings {
    /// 0 auto, 1 button, 2 round.
    std::uint8_t mode = 0;
    bool checkpoints_touch = true;
    bool save_checkpoints = true;
    /// 0 team, 1 all, 2 none.
    std::uint8_t spectate = 0;
    /// Spawn protection after every return (s).
    double invulnerable_seconds = 2;
    /// How long the death screen turns the camera to the killer (s).
    double death_cam_seconds = 1.5;
    bool strict = false;
    bool toasts = true;
    /// Empty keeps the engine's texts.
    std::string death_title;
    std::string waiting_text;
    bool operator==(const RespawnSettings&) const = default;
};

/// The settings values (in declaration order) read by position: a missing value, or one of
/// another kind, takes the default; the two texts lose the white space at both ends.
RespawnSettings respawn_settings(std::span<const Value> settings);

}  // namespace morva::blocks
