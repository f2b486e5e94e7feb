#pragma once
// Luau's text of a number: the shortest decimal that reads back as the same value, in fixed
// notation when the decimal point falls between 5 places left and 21 places right of the
// digits ("0.1", "100", "1e+21", "1e-07"), "inf", "-inf" and "nan" (any NaN) otherwise.

#include <string>

namespace luau {

/// The text `tostring` gives a number.
std::string format_number(double value);

}  // namespace luau
