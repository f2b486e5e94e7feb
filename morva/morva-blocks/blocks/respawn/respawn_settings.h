#pragma once
// The respawn block's `[blocks.respawn]` settings: the fields' one table (from which the
// declaration's fields and defaults come) and the settings as the block's code reads them.

#include <cstdint>
#include <span>
#include <string>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// The settings' values as the table reads them, one member per setting in declaration order
/// (the variants by index); the member initialisers are the declared defaults.
struct RespawnFields {
    std::uint16_t mode = 0;
    std::uint16_t checkpoints = 0;
    bool save_checkpoints = true;
    std::uint16_t spectate = 0;
    double invulnerable_seconds = 2;
    double death_cam_seconds = 1.5;
    bool strict = false;
    bool toasts = true;
    std::string death_title;
    std::string waiting_text;
    bool operator==(const RespawnFields&) const = default;
};

/// The fields' table, in declaration order.
const FieldTable<RespawnFields>& respawn_settings_table();

/// The respawn settings, one field per setting (the members' values are the declared
/// defaults, as `respawn_settings_from(RespawnFields{})` gives them).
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

/// The settings from the table's fields: an unknown variant is the first choice and the two
/// texts lose the white space at both ends.
RespawnSettings respawn_settings_from(const RespawnFields& fields);

/// The settings values (in declaration order) read through the table: a missing value, or one
/// of another kind, takes the default.
RespawnSettings respawn_settings(std::span<const Value> settings);

}  // namespace morva::blocks
