/*
 * Narrows a value's double to a 32-bit float, testing finiteness before and after, since 1e300 is
 * finite as a double alone.
 */
#include "morva/morva-blocks/number_reads.h"

#include <cmath>

#include "lib/base/float_narrow.h"

namespace morva::blocks {

float f32_of(const schema::Value* value, float fallback) {
    const double* d = value ? value->as_float() : nullptr;
    if (!d || !std::isfinite(*d)) return fallback;
    const float narrowed = base::narrow_to_f32(*d);
    return std::isfinite(narrowed) ? narrowed : fallback;
}

}  // namespace morva::blocks
