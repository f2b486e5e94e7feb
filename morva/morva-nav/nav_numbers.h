#pragma once
// The grid's number rules, shared by its modules: float-to-integer conversions that saturate
// (NaN gives 0) and the total order of floats.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace morva::nav::detail {

/// floor(value) as a signed 64-bit integer, saturating; NaN gives 0.
inline std::int64_t floor_i64(double value) {
    if (std::isnan(value)) return 0;
    const double f = std::floor(value);
    if (f >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (f <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(f);
}

/// A value as an unsigned 64-bit integer after ceil, saturating; negative and NaN give 0.
inline std::uint64_t ceil_u64(double value) {
    if (!(value > 0)) return 0;
    const double c = std::ceil(value);
    if (c >= 1.8446744073709552e19) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(c);
}

/// A value rounded half away from zero as an unsigned 32-bit integer, saturating; negative and
/// NaN give 0.
inline std::uint32_t round_u32(double value) {
    if (!(value > 0)) return 0;
    const double r = std::round(value);
    if (r >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(r);
}

/// A key whose integer order is the IEEE total order of 32-bit floats.
inline std::int32_t total_order_key(float value) {
    const auto bits = std::bit_cast<std::int32_t>(value);
    return bits < 0 ? bits ^ 0x7fffffff : bits;
}

/// a + b for a signed bound and a small step, held inside the 64-bit range.
inline std::int64_t add_clamped(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    }
    return out;
}

}  // namespace morva::nav::detail
