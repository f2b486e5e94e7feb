#pragma once
// The one finiteness check of a vector, beside `Vec3`: every module that refuses NaN and
// infinities in positions, directions or sizes asks it here.

#include <cmath>

#include "morva/morva-rotation/rotation.h"

namespace morva::rotation {

/// Whether all three numbers are finite (no NaN, no infinity).
inline bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace morva::rotation
