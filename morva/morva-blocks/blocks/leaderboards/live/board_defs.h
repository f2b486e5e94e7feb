#pragma once
// The leaderboards block's game data as typed records: its boards (`[[leaderboards]]` rows) and
// achievements, its settings, the name a player carries on boards, and the text a board value
// shows in its board's format.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/leaderboards/leaderboards_settings.h"
#include "morva/morva-blocks/blocks/leaderboards/score_queue.h"
#include "morva/morva-social/rules/leaderboards/rank.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

inline constexpr std::uint8_t format_number = 0, format_time = 1, format_currency = 2;

struct BoardDef {
    std::string id;
    std::string name;
    std::vector<std::uint8_t> periods;
    std::uint8_t order = social::order_desc;
    std::uint8_t format = format_number;
    std::uint8_t keep = social::keep_best;
};

/// The boards of the game, in row order (read once per world; empty without the block).
std::span<const BoardDef> read_boards(const world::World& world);
/// The boards of `[[leaderboards]]` rows, in row order.
std::vector<BoardDef> read_board_rows(std::span<const ValueList> rows);
/// The first board of that id.
std::optional<BoardDef> board_by_id(const world::World& world, std::string_view id);
/// The board's id, periods, order and keep rule.
BoardSpec board_spec(const BoardDef& board);
social::BoardRules board_rules(const BoardSpec& board);

/// "unknown board \"{}\": add it to [[leaderboards]] in tovlen.toml".
std::string unknown_board(std::string_view id);

/// "all", "daily" or "weekly".
std::string_view board_period_name(std::uint8_t period);

struct AchievementDef {
    std::string id;
    std::string name;
    std::string description;
    std::string icon;
    bool hidden = false;
};

/// The achievements of the game, in row order (read once per world; empty without the block).
std::span<const AchievementDef> read_achievements(const world::World& world);
/// The achievements of `[[achievements]]` rows, in row order.
std::vector<AchievementDef> read_achievement_rows(std::span<const ValueList> rows);
std::optional<AchievementDef> achievement_by_id(const world::World& world, std::string_view id);

/// The block's settings, each read by position with its default.
LeaderboardsSettings leaderboards_settings(const world::World& world);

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
