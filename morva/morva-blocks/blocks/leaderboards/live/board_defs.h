#pragma once
// The leaderboards block's boards as the scores and pages use them (their records and the
// context's reads are in reads/leaderboards_context.h), the name a player carries on boards,
// and the text a board value shows in its board's format.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/leaderboards/reads/leaderboards_context.h"
#include "morva/morva-blocks/blocks/leaderboards/score_queue.h"
#include "morva/morva-social/rules/leaderboards/rank.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The board's id, periods, order and keep rule.
BoardSpec board_spec(const BoardDef& board);
social::BoardRules board_rules(const BoardSpec& board);

/// "unknown board \"{}\": add it to [[leaderboards]] in tovlen.toml".
std::string unknown_board(std::string_view id);

/// "all", "daily" or "weekly".
std::string_view board_period_name(std::uint8_t period);

/// The text cut to at most `most` bytes, never inside a character.
std::string cut_text(std::string_view text, std::size_t most);

/// The player's `Player` name cut to 48 bytes; empty without one.
std::string board_player_name(const world::World& world, ScriptId player);

/// The decimal digits of n with a comma before every group of three.
std::string group_thousands(std::uint64_t n);

/// A board value as text: "-" when not finite; `number` to at most two decimals, `time` as
/// seconds (5.30, 1:02.25, 1:02:03), `currency` rounded to a whole number.
std::string format_score(std::uint8_t format, double value);

}  // namespace morva::blocks
