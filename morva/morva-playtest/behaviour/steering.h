#pragma once
// How a bot finds its opponents, picks somewhere to wander, walks toward a point and gets over
// obstacles: hops to stepping points of its ground fan, waits before hops by style, jumps at
// walls and over gaps where it once fell, remembers hops that ended in a fall.

#include <cstdint>
#include <optional>

#include "morva/morva-playtest/sight/view.h"
#include "morva/morva-playtest/state/bot_state.h"

namespace morva::playtest {

/// A control input with the sequence number and nothing else set.
world::ControlInput bot_input(std::uint32_t sequence);

/// The nearest opponent (players first, then hostile NPCs) within `range` (m; infinite for any).
std::optional<Vec3> nearest_opponent(const BotView& view, float range);

/// Whether a seen player counts as an opponent of the bot.
bool is_opponent(const BotView& view, const SeenPlayer& other);

/// The wander target, re-drawn when it runs out, the bot is stuck or there is none.
Vec3 wander_target(BotState& bot, const BotView& view, Vec3 anchor, bool stuck);

/// A stepping point of the ground fan toward the goal (mode 0: walking, 1: hop with `reach`
/// and `rise`, 2: any); none when no point qualifies.
std::optional<Vec3> pick_step_point(const BotState& bot, const BotView& view, const FootView& foot,
                                    Vec3 goal, int mode, float reach, float rise);

/// One tick of walking toward the goal by the on-foot record `foot`.
world::ControlInput steer_to(BotState& bot, const BotView& view, const FootView& foot, Vec3 goal,
                             bool stuck, std::uint32_t sequence);

/// A ground state: "walk", "sprint", "crouch" or "slide".
bool is_ground_state(std::string_view state);

}  // namespace morva::playtest
