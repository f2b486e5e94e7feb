#pragma once
// The checks applied to every control input that arrives from outside: `sanitize_input` bounds
// every value, `input_is_activity` tells whether an input shows the player doing something.

#include "morva/morva-world/input/control_input.h"

namespace morva::world {

/// Press coordinates are clamped to ±2,000,000 mm, normals to ±1000 thousandths.
inline constexpr std::int32_t press_coordinate_limit = 2'000'000;
inline constexpr std::int16_t press_normal_limit = 1000;
/// Pitch is clamped to ±1.5 rad.
inline constexpr float pitch_limit = 1.5f;

/// A copy of the input with every value bounded: non-finite stick, yaw and pitch parts become
/// 0, the stick is at most 1 long, the pitch within ±1.5 rad, and each press kind's data is
/// clamped or the press dropped (an unknown press kind is dropped as well).
ControlInput sanitize_input(const ControlInput& input);

/// False exactly when neither input carries a press and both agree in stick, view, held
/// actions and the jump, jump-held, primary and interact bytes; the tick is not compared.
bool input_is_activity(const ControlInput& next, const ControlInput& previous);

}  // namespace morva::world
