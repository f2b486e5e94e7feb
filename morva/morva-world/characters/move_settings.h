#pragma once
// The player controller's settings as moves read them, the move and state names, the game's
// view kind, and reading and writing a player's `Motion`.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "morva/morva-blocks/blocks/player_controller/player_controller_settings.h"
#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// The moves a game switches on, by bit number.
enum class MoveKind : std::uint8_t {
    sprint = 0,
    crouch = 1,
    slide = 2,
    double_jump = 3,
    wall_jump = 4,
    climb = 5,
    swim = 6,
    glide = 7,
    /// How many moves there are (not a move).
    count,
};

/// Whether the move set holds the move.
inline bool has_move(std::uint16_t moves, MoveKind move) {
    return (moves >> static_cast<unsigned>(move)) & 1u;
}

/// The name of a move bit (0 to 7).
std::string_view move_name(unsigned bit);

/// The name of a movement state.
std::string_view move_state_name(MoveState state);

/// The player controller's settings, one named record with units and defaults.
using MoveSettings = blocks::ControllerSettings;

/// Reads the settings values of the player controller; defaults for what is missing, of
/// another type or not finite as a 32-bit float.
MoveSettings read_move_settings(std::span<const Value> settings);

/// The game's player controller settings, as its block context read them once (the defaults
/// without the block).
MoveSettings read_move_settings(const World& world);

/// The move set of a list of move names given as enumeration values; other items are skipped.
std::uint16_t move_set_of(const Value& list);

/// The game's view kind; 3d when none was stored.
ViewKind world_view(const World& world);

/// Stores the game's view kind.
void insert_view(World& world, ViewKind view);

/// A copy of the player's `Motion`.
std::optional<Motion> motion_of(const World& world, ScriptId player);

/// Replaces the player's `Motion` (it counts as changed).
void write_motion(World& world, ScriptId player, const Motion& motion);

}  // namespace morva::world
