#include "lib/base/float_narrow.h"

#include <cmath>
#include <limits>

namespace base {

float narrow_to_f32(double value) {
    constexpr double max_float = std::numeric_limits<float>::max();
    // Halfway between FLT_MAX and the next power of two: from there on IEEE rounding overflows.
    constexpr double overflow = 0x1.ffffffp127;
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    if (value >= overflow) return std::numeric_limits<float>::infinity();
    if (value <= -overflow) return -std::numeric_limits<float>::infinity();
    if (value > max_float) return std::numeric_limits<float>::max();
    if (value < -max_float) return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

}  // namespace base
