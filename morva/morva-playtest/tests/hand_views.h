#pragma once
// Views built by hand for the bot tests: a bot standing on flat ground at a point, at 20 ticks
// a second.

#include <utility>
#include <vector>

#include "morva/morva-playtest/sight/view.h"

namespace morva::playtest::testing {

/// A bot at `at` (its feet 0.9 m lower, on ground there and ahead) seeing `ground`.
inline BotView view_on_ground(std::uint32_t tick, Vec3 at = {0, 1, 0},
                              std::vector<Vec3> ground = {}) {
    BotView v;
    v.position = at;
    v.tick = tick;
    v.tick_hz = 20;
    FootView foot;
    foot.feet = {at.x, at.y - 0.9f, at.z};
    foot.ground_below = at.y - 0.9f;
    foot.ground_ahead = at.y - 0.9f;
    foot.step_safe = true;
    foot.ground_points = std::move(ground);
    v.on_foot = std::move(foot);
    return v;
}

}  // namespace morva::playtest::testing
