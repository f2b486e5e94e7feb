#pragma once
// One predicted client frame as the input frame records it and replay reads it back.

#include <cstdint>
#include <optional>
#include <vector>

#include "morva/morva-blocks/declared_move.h"
#include "morva/morva-world/characters/state.h"
#include "morva/morva-world/input/control_input.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/world.h"

namespace morva::client {

/// At most this many predicted frames are kept.
inline constexpr std::size_t input_history_limit = 128;

/// The vehicle the local player drives, as a predicted step left it: what the server's held
/// state of that vehicle is checked against and what a replay starts again from.
struct DrivenVehicle {
    world::ScriptId vehicle = 0;
    world::Transform transform;
    world::VehicleState state;
    /// Forward speed (m/s) and boost left (s) of its `Vehicle`.
    float speed = 0.0f;
    float boost_left = 0.0f;
};

/// One predicted client frame.
struct HistoryRecord {
    /// The character's movement state after the frame's step.
    std::optional<world::CharacterState> state;
    /// The frame's input; its sequence number comes back as the snapshot's acknowledgement.
    world::ControlInput input;
    /// The moves the frame's presses set off (they take effect in the next frame's step).
    std::vector<blocks::DeclaredMove> moves;
    /// The view turn per tick of the step (rad) and whether the mover was turning.
    float turn_per_tick = 0.0f;
    std::uint8_t turning = 0;
    /// The server tick the frame was predicted for.
    std::uint32_t seq = 0;
    /// The local player's position after the step (m).
    schema::Vec3 predicted_position;
    /// The vehicle the player drives after the step; none on foot or as a passenger.
    std::optional<DrivenVehicle> vehicle;
    /// The aim direction after the step.
    schema::Vec3 aim{0.0f, 0.0f, -1.0f};
    std::uint8_t mover_flag = 0;
    std::uint8_t off_ground = 0;
    /// Absorbed as an input the server skipped: replay passes over it.
    std::uint8_t acked = 0;
};

}  // namespace morva::client
