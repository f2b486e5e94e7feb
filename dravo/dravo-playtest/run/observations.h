#pragma once
// What a probe run watches each tick that no block event reports: the menus the game opens for
// the bots (kept in each bot's own copy of its UI), tweens and effect events (and those beyond a
// bot client's cap), the sky, the pets, how fast driven vehicles go and how many dynamic bodies
// stay awake.

#include <vector>

#include "dravo/dravo-game/game_host.h"
#include "dravo/dravo-game/tick.h"
#include "dravo/dravo-playtest/tally/probe_tally.h"
#include "morva/morva-playtest/bots.h"

namespace dravo::playtest {

/// The most sky events a run keeps.
inline constexpr std::size_t kept_sky_events = 64;

/// The entity's `Transform` position; none without one.
std::optional<morva::schema::Vec3> entity_position(const game::GameHost& host,
                                                   std::uint32_t entity);

/// Applies the tick's UI messages for bots to the bots' copies, noting the menus opened.
void apply_bot_ui(ProbeTally& tally, std::vector<morva::playtest::PlaytestBot>& bots,
                  const game::TickOutput& out);

/// Tweens, effect events, sky and driven vehicles of the tick just stepped.
void observe_tick(ProbeTally& tally, const game::GameHost& host,
                  const std::vector<morva::playtest::PlaytestBot>& bots,
                  const game::TickOutput& out);

}  // namespace dravo::playtest
