#pragma once
// One tick's control input of one player, as the client sends it and the move reads it.

#include <array>
#include <cstdint>

namespace morva::world {

/// A one-off press of a tick: a kind number (−1: none) and its 40 bytes of kind-specific data.
struct Press {
    /// The press kind; `no_press` when the input carries none.
    std::int32_t kind = -1;
    /// Data whose layout depends on the kind.
    std::array<std::uint8_t, 40> data{};
    bool operator==(const Press&) const = default;
};

/// The press kind that means "no press".
inline constexpr std::int32_t no_press = -1;

/// The stick: x to the right, y backwards; length at most 1.
struct Stick {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const Stick&) const = default;
};

/// One tick's input of one player. `jump`, `primary`, `interact` and `press` are one-off (each
/// must reach exactly one move); the stick, view, held actions and `jump_held` are lasting state.
struct ControlInput {
    /// The press of this tick, if any.
    Press press;
    /// The tick the sender made the input for; carried along, read by neither queue nor move.
    std::uint32_t tick = 0;
    /// Movement stick.
    Stick stick;
    /// View yaw and pitch (rad).
    float yaw = 0.0f;
    float pitch = 0.0f;
    /// Game actions held, one bit per entry of the player's action list.
    std::uint32_t held_actions = 0;
    /// The newest server tick the client had received (0: none).
    std::uint32_t acked_tick = 0;
    /// The jump press of this input (1 = pressed).
    std::uint8_t jump = 0;
    /// The jump button is held.
    std::uint8_t jump_held = 0;
    /// The primary press of this input.
    std::uint8_t primary = 0;
    /// The interact press of this input.
    std::uint8_t interact = 0;
    /// A lasting 0/1 state carried with the input.
    std::uint8_t flag = 0;
    bool operator==(const ControlInput&) const = default;
};

/// The last input that drove an entity that is no player (the kind `Driven`, given by the
/// NPC machinery); `control_input_of` reads it back.
struct Driven {
    ControlInput input;
};

}  // namespace morva::world
