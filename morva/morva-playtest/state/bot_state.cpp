/*
 * Builds a bot's starting state from one seed and does the clock, cell and novelty arithmetic on
 * it. Points become grid cells by flooring, and novelty looks those cells up in the explored set.
 * Spot marks expire by plain comparison with the tick passed in, which has to come from the same
 * clock as their `until`.
 */
#include "morva/morva-playtest/state/bot_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace morva::playtest {
namespace {

std::int32_t cell_coordinate(float value, float size) {
    const double f = std::floor(static_cast<double>(value) / size);
    if (std::isnan(f)) return 0;
    // Casting an out-of-range double to an integer is undefined, so far or infinite values are
    // pinned to the limits first. Flooring puts −0.1 m in cell −1, not in 0 with +0.1 m.
    if (f <= std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (f >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(f);
}

// Adds in 64 bits so a cell at the 32-bit limit cannot overflow; there the step stays on the same
// coordinate.
std::int32_t step(std::int32_t c, int d) {
    const std::int64_t n = static_cast<std::int64_t>(c) + d;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        n, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void prune_marks(std::vector<SpotMark>& marks, std::uint32_t now) {
    std::erase_if(marks, [now](const SpotMark& m) { return !(now < m.until); });
}

Cell cell_of(Vec3 point) {
    return {cell_coordinate(point.x, 3.0f), cell_coordinate(point.y, 1.5f),
            cell_coordinate(point.z, 3.0f)};
}

BotState new_bot_state(std::uint64_t seed) {
    BotState bot;
    bot.rng = seed;
    bot.noise_rng = seed ^ 0x0A1F7E57C0DE9A75ull;
    // The personality has a generator of its own, so it does not shift the decision draws.
    const std::uint64_t s = seed ^ 0x5EED0FA9E7504A1Bull;
    std::array<std::uint64_t, 4> out{};
    for (std::uint64_t k = 1; k <= 4; ++k) out[k - 1] = splitmix_mix(s + k * 0x9E3779B97F4A7C15ull);
    bot.skill = 0.35f + 0.6f * uniform_of(out[0]);
    bot.style = static_cast<std::uint8_t>(out[1] & 3u);
    // Higher skill reacts sooner: before the jitter term, skill 0.35 gives 0.395 s and 0.95 gives
    // 0.215 s.
    bot.reaction_time = (0.5f - 0.3f * bot.skill) + (0.12f * uniform_of(out[2]) - 0.06f);
    bot.clock_offset = 60.0f * uniform_of(out[3]);
    return bot;
}

BotState new_fill_bot_state(std::uint64_t seed) {
    BotState bot = new_bot_state(seed);
    bot.fill_bot = true;
    return bot;
}

std::uint32_t bot_now(const BotState& bot, std::uint32_t tick, std::uint32_t tick_hz) {
    const std::uint32_t offset =
        saturate_u32(static_cast<double>(bot.clock_offset) * rate_of(tick_hz));
    return tick + offset;
}

float cell_novelty(const BotState& bot, Vec3 point) {
    const auto& visited = bot.explore.visited_set;
    const Cell c = cell_of(point);
    if (visited.contains(c)) return 0.0f;
    std::uint32_t n = 0;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dz = -1; dz <= 1; ++dz) {
                if (dx == 0 && dy == 0 && dz == 0) continue;
                const Cell near{step(std::get<0>(c), dx), step(std::get<1>(c), dy),
                                step(std::get<2>(c), dz)};
                if (visited.contains(near)) ++n;
            }
        }
    }
    // Three visited neighbours give 0.25; all 26 give 1/27, still above a visited cell's 0.
    return 1.0f / (1.0f + static_cast<float>(n));
}

}  // namespace morva::playtest
