/*
 * Arithmetic that clamps at the signed 64-bit limits instead of overflowing, and a generator whose
 * whole state is one 64-bit word owned by the caller, so equal starting states give equal rolls.
 */
#include "morva/morva-rpg/database/numbers.h"

#include <cmath>
#include <limits>

namespace morva::rpg {

std::int64_t round_saturated(double value) {
    // NaN compares false with both limits below and would reach the cast, which is undefined for
    // it.
    if (std::isnan(value)) return 0;
    const double r = std::round(value);
    // 2^63 is exactly representable; anything at or past it does not fit.
    if (r >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (r <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

std::int64_t add_saturated(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    // A sum can overflow only when both operands have the same sign, so the sign of b alone picks
    // the limit.
    if (__builtin_add_overflow(a, b, &out)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    }
    return out;
}

std::int64_t mul_saturated(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out)) {
        return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min()
                                  : std::numeric_limits<std::int64_t>::max();
    }
    return out;
}

std::uint64_t split_mix64(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double unit_roll(std::uint64_t& state) {
    // The shift leaves 53 bits, which a double holds exactly, so the largest roll is 1 - 2^-53.
    return static_cast<double>(split_mix64(state) >> 11) * 0x1.0p-53;
}

}  // namespace morva::rpg
