#include "lib/base/number_text.h"

#include <charconv>
#include <cmath>

namespace base {
namespace {

template <class F>
std::string positional(F value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Fixed notation without a precision gives the shortest digits that read back exactly;
    // the largest finite double needs 309 integer digits.
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, end);
}

}  // namespace

std::string number_text(double value) { return positional(value); }

std::string number_text_f32(float value) { return positional(value); }

}  // namespace base
