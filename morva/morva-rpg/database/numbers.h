#pragma once
// The number rules every rpg rule shares: rounding halves away from zero into a saturated
// 64-bit integer, and the SplitMix64 generator with its unit rolls.

#include <cstdint>

namespace morva::rpg {

/// `value` rounded half away from zero, saturated at the signed 64-bit limits; NaN gives 0.
std::int64_t round_saturated(double value);

/// `a + b` saturated at the signed 64-bit limits.
std::int64_t add_saturated(std::int64_t a, std::int64_t b);

/// `a * b` saturated at the signed 64-bit limits.
std::int64_t mul_saturated(std::int64_t a, std::int64_t b);

/// One SplitMix64 output (standard constants); `state` moves on by one step.
std::uint64_t split_mix64(std::uint64_t& state);

/// One unit roll from `state`: the next output shifted right by 11, times 2^-53 (0 up to but
/// not including 1).
double unit_roll(std::uint64_t& state);

}  // namespace morva::rpg
