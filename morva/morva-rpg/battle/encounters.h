#pragma once
// Random battles while walking: the steps until the next one and the troop it brings. The
// unit rolls come from the caller's generator.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-rpg/database/rows.h"

namespace morva::rpg {

/// Steps until the next random battle: round(steps x (u2 + u1)) + 1, saturating at the 32-bit
/// limit; 0 when `steps` is 0. Rolls are limited to 0 ... 1.
std::uint32_t encounter_countdown(std::uint32_t steps, double u1, double u2);

/// The troop chosen by weight for the roll (limited to 0 ... 1); none for an empty list or a
/// total weight of 0. Weights are summed in 64 bits.
std::optional<std::string> weighted_troop(const std::vector<WeightedTroop>& troops, double u);

}  // namespace morva::rpg
