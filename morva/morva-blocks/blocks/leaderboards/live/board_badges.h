#pragma once
// Badges and the daily streak of the leaderboards block.
//
// Badges: `award` and `has`, the `Badges` component (at most 64 ids, declared ones first when
// the list is full, so a merge never drops a badge the game still declares), one `badge.<id>`
// save key per badge, and the load that merges saved badges with those given before the save
// arrived.
//
// Streak: the day the room's clock gives (`setClock`), each joined player's streak worked out
// once a day from the save's `streak.` keys, the card raised 2 s after the player is out of any
// tutorial, and `claim`, which pays the day's reward before it records anything.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/leaderboards/live/board_defs.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

inline constexpr std::size_t badge_limit = 64;

std::vector<std::string> player_badges(const world::World& world, ScriptId player);
void set_badges(world::World& world, ScriptId player, std::vector<std::string> ids);
void load_badges(world::World& world);

BlockCallResult award_call(world::World& world, std::span<const Value> args);
BlockCallResult has_call(world::World& world, std::span<const Value> args);

std::int64_t reward_for_day(const LeaderboardsSettings& settings, std::int64_t day);
void evaluate_streaks(world::World& world);
void raise_streak_cards(world::World& world);

BlockCallResult streak_call(world::World& world, std::span<const Value> args);
BlockCallResult claim_call(world::World& world, std::span<const Value> args);
BlockCallResult reward_call(world::World& world, std::span<const Value> args);
BlockCallResult set_clock_call(world::World& world, std::span<const Value> args);

}  // namespace morva::blocks
