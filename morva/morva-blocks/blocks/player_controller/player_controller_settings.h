#pragma once
// The player controller's settings as one named record and its one table: where each sits in
// the block's declaration (a test holds these positions to the declared field names), its unit,
// range and default, and the one reader that every move, kit rule and action takes them from.
// A missing setting, one of another kind or a number that is not finite as a 32-bit float reads
// as its default, and numbers are held to their declared ranges, so settings that were never
// checked cannot make a move non-finite. The world holds its copy in the block's context
// (`ControllerContext`, filled once when the world's blocks are set).

#include <cstddef>
#include <cstdint>
#include <span>

#include "morva/morva-blocks/field_table.h"
#include "morva/morva-schema/value.h"

namespace morva::blocks {

/// Positions of the settings in the `player_controller` declaration.
namespace controller_setting {
enum : std::size_t {
    walk_speed,
    jump_height,
    moves,
    sprint_speed,
    stamina,
    crouch_speed,
    slide_seconds,
    air_jumps,
    wall_jump_push,
    climb_speed,
    swim_speed,
    glide_fall,
    auto_sprint,
    platform_momentum,
    coyote_time,
    jump_buffer,
    variable_jump,
    ground_accel,
    air_accel,
    top_down_dirs,
    player_collision,
    /// How many there are.
    count
};
}  // namespace controller_setting

/// Whether characters collide with each other (`player_collision`).
enum class PlayerCollision : std::uint8_t {
    /// Pass when a kit lets characters pass, else collide.
    automatic = 0,
    block = 1,
    pass = 2,
    count,
};

/// The player controller's settings; the defaults are the declaration's.
struct ControllerSettings {
    /// Walk speed (m/s).
    float walk_speed = 5.0f;
    /// Height a jump reaches (m).
    float jump_height = 1.2f;
    /// Enabled moves, one bit per move variant (sprint = bit 0 … glide = bit 7).
    std::uint16_t moves = 0;
    /// Sprint speed (times walk speed).
    float sprint_speed = 1.6f;
    /// Stamina (s); 0 is unlimited.
    float stamina = 0.0f;
    /// Crouch speed (times walk speed).
    float crouch_speed = 0.5f;
    /// Longest slide (s).
    float slide_seconds = 0.8f;
    /// Air jumps, 1 to 5.
    std::uint8_t air_jumps = 1;
    /// Wall jump push (m/s).
    float wall_jump_push = 6.0f;
    /// Climbing speed (m/s).
    float climb_speed = 3.0f;
    /// Swimming speed (m/s).
    float swim_speed = 3.0f;
    /// Fall speed while gliding (m/s).
    float glide_fall = 2.0f;
    bool auto_sprint = true;
    bool platform_momentum = true;
    /// Grace after leaving the ground in which a jump still counts (s).
    float coyote_time = 0.1f;
    /// How long a jump pressed too early is kept (s).
    float jump_buffer = 0.1f;
    /// Letting go of jump while rising cuts the jump.
    bool variable_jump = true;
    /// Walk acceleration on the ground and in the air (m/s²).
    float ground_accel = 80.0f;
    float air_accel = 40.0f;
    /// Walking directions of the top view: 4 or 8.
    std::uint8_t top_down_dirs = 8;
    PlayerCollision player_collision = PlayerCollision::automatic;
    bool operator==(const ControllerSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<ControllerSettings>& controller_settings_table();

/// The player controller block's context in a world: its settings, read once. Plain data, so
/// that the world's character motion reads it through `world::block_context`.
struct ControllerContext {
    ControllerSettings settings;
};

/// The move set of a list of move variants given as enumeration values; other items and
/// variants past the eighth are skipped; 0 for a value that is no list.
std::uint16_t controller_move_set(const schema::Value& list);

/// Reads the settings values of the player controller through the table (empty without the
/// block).
ControllerSettings read_controller_settings(std::span<const schema::Value> settings);

}  // namespace morva::blocks
