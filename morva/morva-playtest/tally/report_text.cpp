/*
 * Turns numbers and lists into the text used in report lines, keeping no state.
 */
#include "morva/morva-playtest/tally/report_text.h"

#include <fmt/format.h>

#include <cmath>

namespace morva::playtest {

std::string fixed_text(double value, int digits) {
    if (!std::isfinite(value)) return fmt::format("{}", value);
    const double scale = std::pow(10.0, digits);
    double rounded = std::round(value * scale) / scale;
    // With 1 digit, -0.04 rounds to -0.0, which equals 0.0, so this assignment drops the sign.
    if (rounded == 0.0) rounded = 0.0;
    return fmt::format("{:.{}f}", rounded, digits);
}

std::string join_or_none(std::span<const std::string> texts) {
    if (texts.empty()) return "none";
    return fmt::format("{}", fmt::join(texts, ", "));
}

}  // namespace morva::playtest
