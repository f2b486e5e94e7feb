/*
 * Scales one 64-bit step of the world's random numbers to an index: a fraction of 0.5 with k = 9
 * gives 4.5, hence 4.
 */
#include "morva/morva-blocks/blocks/teams/live/seeded_draw.h"

#include <algorithm>
#include <cmath>

namespace morva::blocks {

std::size_t draw_index(world::World& world, std::size_t k) {
    const std::uint64_t z = world::next_random(world);
    if (k <= 1) return 0;
    const double u = static_cast<double>(z >> 11) * 0x1.0p-53;
    const auto pick = static_cast<std::size_t>(std::floor(u * static_cast<double>(k)));
    // The fraction is below 1, so the cap is a guard for a k too large to convert to double
    // exactly.
    return std::min(pick, k - 1);
}

}  // namespace morva::blocks
