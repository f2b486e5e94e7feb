#pragma once
// The checked read of a number value as a 32-bit float, shared by every settings reader: C++
// leaves narrowing a double outside the float range undefined, and settings that no check has
// seen may hold any double.

#include "morva/morva-schema/value.h"

namespace morva::blocks {

/// A number value narrowed to a 32-bit float; `fallback` for a missing value, one of another
/// kind, or a number that is not finite as a 32-bit float (NaN, infinities, beyond its range).
float f32_of(const schema::Value* value, float fallback);

}  // namespace morva::blocks
