/*
 * Pure arithmetic on rolls handed in by the caller: one function turns two rolls into a step
 * count, the other walks a weighted list, and both pass their rolls through the same limiter
 * first.
 */
#include "morva/morva-rpg/battle/encounters.h"

#include <algorithm>
#include <cmath>

namespace morva::rpg {
namespace {

// NaN is tested first because std::clamp would hand it back, and the later casts to integers would
// be undefined.
double unit_limited(double u) { return std::isnan(u) ? 0.0 : std::clamp(u, 0.0, 1.0); }

}  // namespace

std::uint32_t encounter_countdown(std::uint32_t steps, double u1, double u2) {
    if (steps == 0) return 0;
    const double sum = unit_limited(u2) + unit_limited(u1);
    const double scaled = std::round(static_cast<double>(steps) * sum);
    // The count plus one saturates at the 32-bit limit rather than wrapping.
    const double count = std::min(scaled, 4294967295.0);
    const auto whole = static_cast<std::uint64_t>(count);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(whole + 1, 4294967295u));
}

std::optional<std::string> weighted_troop(const std::vector<WeightedTroop>& troops, double u) {
    std::uint64_t total = 0;
    for (const WeightedTroop& t : troops) total += t.weight;
    if (total == 0) return std::nullopt;
    const double scaled = std::floor(static_cast<double>(total) * unit_limited(u));
    // A roll of 1 scales to the total itself, hence the cap. Weights 3 and 1 with u = 0.8 give r =
    // 3, which passes the first troop, drops to 0 and takes the second.
    std::uint64_t r = std::min(static_cast<std::uint64_t>(scaled), total - 1);
    for (const WeightedTroop& t : troops) {
        if (t.weight > r) return t.troop;
        r -= t.weight;
    }
    return std::nullopt;
}

}  // namespace morva::rpg
