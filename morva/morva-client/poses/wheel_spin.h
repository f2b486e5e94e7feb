#pragma once
// The wheel angles of vehicles for drawing: every applied snapshot advances each wheel of a
// vehicle's stock model by the distance the vehicle travelled, pulled gently towards the angle
// its position gives so that drawn wheels never drift.

#include <array>
#include <cstdint>
#include <deque>
#include <unordered_map>

#include "morva/morva-world/world.h"

namespace morva::client {

/// At most this many wheels per vehicle, and frames kept per vehicle.
inline constexpr std::size_t wheel_slots = 16;
inline constexpr std::size_t wheel_frames_kept = 40;

/// One snapshot's wheel state of a vehicle.
struct WheelFrame {
    /// Wheel angles (rad, in [0, 2π)); slots that are no wheel stay 0.
    std::array<float, wheel_slots> angles{};
    /// The angle change applied at this frame (rad).
    std::array<float, wheel_slots> spins{};
    std::uint32_t tick = 0;
    /// The vehicle's position (x, 0, z) and horizontal forward direction (x, 0, z).
    schema::Vec3 position;
    schema::Vec3 forward;
};

/// Wheel frames by vehicle, newest last.
using WheelSpin = std::unordered_map<world::ScriptId, std::deque<WheelFrame>>;

/// Forgets vehicles not seen for 150 ticks and adds a frame for every vehicle with a stock
/// model and a `Transform` at the snapshot `tick`.
void update_wheel_spin(WheelSpin& spin, const world::World& world, std::uint32_t tick);

}  // namespace morva::client
