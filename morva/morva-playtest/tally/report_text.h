#pragma once
// Number and text pieces of the probe's report lines: fixed decimals rounded half away from
// zero (not to even), whole seconds, and a list joined with ", " or "none".

#include <span>
#include <string>

namespace morva::playtest {

/// `value` with `digits` decimals, halves rounded away from zero; "-0" is written "0".
std::string fixed_text(double value, int digits);

/// The texts joined with ", ", or "none" for an empty list.
std::string join_or_none(std::span<const std::string> texts);

}  // namespace morva::playtest
