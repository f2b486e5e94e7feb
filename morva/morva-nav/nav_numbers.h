#pragma once
// The grid's number rules, shared by its modules: float-to-integer conversions that saturate
// (NaN gives 0) and the total order of floats.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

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

/// a + b for two search costs, held at the largest 32-bit value instead of wrapping: a way over a
/// link of saturated cost must never come out cheap.
inline std::uint32_t add_saturated(std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = 0;
    return __builtin_add_overflow(a, b, &out) ? std::numeric_limits<std::uint32_t>::max() : out;
}

/// A key whose integer order is the IEEE total order of 32-bit floats.
inline std::int32_t total_order_key(float value) {
    const auto bits = std::bit_cast<std::int32_t>(value);
    return bits < 0 ? bits ^ 0x7fffffff : bits;
}

/// All three coordinates are finite.
inline bool finite_point(const std::array<float, 3>& p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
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

/// The step rule on one cell's heights: the index of the height nearest to `height` within
/// 0.5 m among the first 16, ties going to the lower; -1 when there is none. Inline because the
/// path search asks it for every neighbour it looks at.
inline int level_near_in(std::span<const float> heights, float height) {
    int best = -1;
    float best_gap = 0;
    const std::size_t n = std::min<std::size_t>(heights.size(), 16);
    for (std::size_t i = 0; i < n; ++i) {
        const float gap = std::fabs(heights[i] - height);
        if (!(gap <= 0.5f)) continue;
        if (best < 0 || gap < best_gap) {
            best = static_cast<int>(i);
            best_gap = gap;
        }
    }
    return best;
}

}  // namespace morva::nav::detail
