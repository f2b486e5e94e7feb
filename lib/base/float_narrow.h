#pragma once
// Narrowing 64-bit floats to 32-bit floats without undefined behaviour: C++ leaves a plain
// conversion of a value outside the 32-bit range undefined, so the IEEE result is built by hand.

namespace base {

/// The nearest 32-bit float to `value`, as IEEE round-to-nearest gives it: values past the
/// 32-bit range become infinities, NaN stays NaN.
float narrow_to_f32(double value);

}  // namespace base
