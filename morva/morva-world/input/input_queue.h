#pragma once
// The per-player queue between arriving control inputs and the once-per-tick move: it smooths
// jitter with at most four waiting inputs, repeats lasting state through gaps, stops a player
// whose inputs dried up, works off backlogs, and never loses a one-off press.

#include <array>
#include <cstdint>

#include "morva/morva-world/input/control_input.h"

namespace morva::world {

/// Inputs that wait at most after a push.
inline constexpr std::size_t input_queue_depth = 4;

/// A player's input queue; a default-made queue is the state of a newly joined player.
struct InputQueue {
    /// First-in first-out ring of waiting inputs (one slot beyond the depth for a push that
    /// folds the oldest into the next).
    std::array<ControlInput, input_queue_depth + 1> waiting{};
    /// Index of the oldest waiting input in `waiting`.
    std::uint8_t head = 0;
    /// Number of waiting inputs.
    std::uint8_t count = 0;
    /// The input given when none waits: the last taken, with every one-off press cleared.
    ControlInput repeat;
    /// The input pushed most recently, queued or not, as it arrived.
    ControlInput last_arrival;
    /// Inputs repeated during a gap that later plain repeats pay back by being skipped.
    std::uint32_t owed = 0;
    /// Ticks in a row for which no input waited.
    std::uint32_t misses = 0;
    /// Ticks since the last push (saturating).
    std::uint32_t idle_ticks = 0;
    /// Set after too many misses and at creation; while set, misses are not counted.
    bool starved = true;
    /// Set at the first counted miss: one more waiting input is tolerated from then on.
    bool primed = false;
    /// Takes in a row that found a backlog (saturating at 255).
    std::uint8_t surplus_streak = 0;

    /// The waiting input `i` places behind the oldest.
    const ControlInput& at(std::size_t i) const { return waiting[(head + i) % waiting.size()]; }
    ControlInput& at(std::size_t i) { return waiting[(head + i) % waiting.size()]; }
};

/// Queues an arriving (already sanitised) input; its `jump` counts as a press only when the input
/// that arrived before it had no `jump`.
void push_input(InputQueue& queue, const ControlInput& arriving);

/// The input of this tick; always gives one (the repeat template when none waits).
ControlInput next_input(InputQueue& queue);

/// Resets the queue when the player's connection goes: nothing waits, and every tick repeats a
/// still input that keeps `yaw` and `pitch` (rad) and the old template's tick.
void reset_input_queue(InputQueue& queue, float yaw, float pitch);

}  // namespace morva::world
