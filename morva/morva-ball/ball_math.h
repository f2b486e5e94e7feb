#pragma once
// Small number checks of the ball solver, in 32-bit floats; its vector arithmetic is
// `vec3_math.h`.

#include <cmath>

#include "morva/morva-rotation/vec3_math.h"

namespace morva::ball {

using rotation::Vec3;

/// Whether 1 / x is a usable scale: positive and finite.
inline bool usable_inverse(float x) {
    const float inverse = 1 / x;
    return inverse > 0 && std::isfinite(inverse);
}

}  // namespace morva::ball
