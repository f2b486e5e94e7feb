#pragma once
// The terms every playtest bot routine shares: the bot's seeded SplitMix64 draws and uniforms,
// durations in ticks (rounded half away from zero, saturating), the yaw convention (yaw 0 faces
// −Z, the direction of yaw a is (−sin a, 0, −cos a)), turning at half a turn a second, facing
// within 20°, pitch toward a point from eyes 1.5 m up, and the nearest point of a list.

#include <cstdint>
#include <optional>
#include <span>

#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-schema/value.h"

namespace morva::playtest {

using schema::Vec3;

/// One SplitMix64 step: advances `state` and returns the mixed output.
std::uint64_t draw(std::uint64_t& state);

/// The SplitMix64 mix of one value.
std::uint64_t splitmix_mix(std::uint64_t z);

/// The top 24 bits of a draw times 2^-24: [0, 1).
float uniform_of(std::uint64_t drawn);

/// A uniform from one draw of `state`.
float uniform(std::uint64_t& state);

/// a + (b − a) × uniform, from one draw of `state`.
float uniform_between(std::uint64_t& state, float a, float b);

/// The tick rate a bot counts with: 1 for 0.
std::uint32_t rate_of(std::uint32_t tick_hz);

/// round(s × rate) as ticks: negative or NaN gives 0, past 4,294,967,040 saturates.
std::uint32_t ticks_for(double seconds, std::uint32_t rate);

/// `ticks_for`, raised to 1 when it is 0 (a deadline at least one tick ahead).
std::uint32_t ticks_ahead(double seconds, std::uint32_t rate);

/// A float rounded half away from zero to a saturated unsigned count.
std::uint32_t saturate_u32(double value);

/// The angle wrapped into [−π, π].
float wrap_angle(float angle);

/// The yaw that faces from `from` toward `to`.
float yaw_toward(Vec3 from, Vec3 to);

/// Horizontal distance (x and z).
float horizontal_distance(Vec3 a, Vec3 b);

/// A turn toward a point: the new yaw and the facing error left after it.
struct Turn {
    float yaw = 0.0f;
    float facing_error = 0.0f;
    /// |facing_error| ≤ 20°.
    bool facing = false;
};

/// Turns from `yaw` toward `target` by at most π / rate.
Turn turn_toward(Vec3 position, float yaw, Vec3 target, std::uint32_t rate);

/// atan2(target.y − (y + 1.5), horizontal distance).
float pitch_toward(Vec3 position, Vec3 target);

/// Flips a toggle byte while a press is wanted (the press is its new value); 0 otherwise.
bool toggle(std::uint8_t& byte, bool wanted);

/// The first point within `range` (distance), replaced only by a strictly nearer later one.
std::optional<Vec3> nearest(std::span<const Vec3> points, Vec3 from, float range);

/// `nearest` by horizontal distance.
std::optional<Vec3> nearest_horizontal(std::span<const Vec3> points, Vec3 from, float range);

}  // namespace morva::playtest
