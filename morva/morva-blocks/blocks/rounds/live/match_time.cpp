/*
 * Converts between seconds and ticks for the timers, and writes mode claims without repeats.
 * Lengths round to the nearest tick, while the seconds shown round up, so a running timer doesn't
 * show 0.
 */
#include "morva/morva-blocks/blocks/rounds/live/match_time.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "morva/morva-world/players/player_mode.h"

namespace morva::blocks {

std::uint32_t countdown_ticks(const world::World& world, double seconds) {
    // At least one tick, so a length of 0 still gives a stage one clock run.
    return std::max<std::uint32_t>(whole_ticks(world, seconds), 1);
}

std::uint32_t whole_ticks(const world::World& world, double seconds) {
    const double ticks = std::round(seconds * static_cast<double>(world.tick_hz));
    // Written as a negation so that NaN also gives 0. The upper bound is tested before the cast,
    // as casting a double that is out of range is undefined.
    if (!(ticks > 0)) return 0;
    return ticks >= 4294967295.0 ? std::numeric_limits<std::uint32_t>::max()
                                 : static_cast<std::uint32_t>(ticks);
}

bool bool_answer(const BlockCallResult& answer) {
    return answer && *answer && (*answer)->as_bool() && *(*answer)->as_bool();
}

std::int64_t seconds_shown(const world::World& world, std::uint64_t ticks) {
    const std::uint64_t hz = std::max<std::uint32_t>(world.tick_hz, 1);
    // For example, 75 ticks at 30 a second give (75 + 29) / 30 = 3.
    return static_cast<std::int64_t>((ticks + hz - 1) / hz);
}

void set_mode_claim(world::World& world, ScriptId player, std::string_view owner,
                    std::optional<world::PlayerMode> mode) {
    const auto entity = world::entity_by_id(world, player);
    if (!entity) return;
    std::optional<world::PlayerMode> held;
    if (const auto* claims = world.store.get<world::Claims>(*entity)) {
        for (const world::ModeClaim& c : claims->claims) {
            if (c.owner == owner) held = c.mode;
        }
    }
    // The rounds clock calls this for each joined player on each run, so this test keeps unchanged
    // modes from being claimed again.
    if (held == mode) return;
    (void)world::claim_mode(world, player, owner, mode);
}

}  // namespace morva::blocks
