#pragma once
// The leaderboards block's context in a world: its settings, its boards and achievements read
// once from their rows, its kinds and the engine's and tutorial's it reads, the handles of its
// events and of the currency function that pays streak rewards; built once per world when its
// blocks are set and never changed after. Every read here answers a reference, a span or a
// pointer into the context.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/leaderboards/leaderboards_records.h"
#include "morva/morva-blocks/blocks/leaderboards/leaderboards_settings.h"
#include "morva/morva-social/rules/leaderboards/rank.h"
#include "morva/morva-world/blocks/block_context.h"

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

/// The boards of `[[leaderboards]]` rows, in row order.
std::vector<BoardDef> read_board_rows(std::span<const BoardRow> rows);

struct AchievementDef {
    std::string id;
    std::string name;
    std::string description;
    std::string icon;
    bool hidden = false;
};

/// The achievements of `[[achievements]]` rows, in row order.
std::vector<AchievementDef> read_achievement_rows(std::span<const AchievementRow> rows);

struct LeaderboardsContext {
    LeaderboardsSettings settings;
    /// In row order.
    std::vector<BoardDef> boards;
    std::vector<AchievementDef> achievements;
    world::KindIndex streak = 0, badges = 0, board = 0, page = 0;
    std::optional<world::KindIndex> tutorial, player;
    /// The positions of the tutorial's first field (the running tutorial) and of `Player.name`,
    /// when the world has the kinds.
    std::optional<std::size_t> tutorial_running, player_name;
    world::EventHandle submitted, new_best, awarded, streak_loaded, streak_card_due, streak_claimed,
        answered, open_requested;
    /// None when the game does not use the currency block.
    std::optional<world::BlockFunctionHandle> add_coins;
};

/// Builds the context of the world's leaderboards block.
LeaderboardsContext resolve_leaderboards_context(world::ContextResolver& r);

/// The world's leaderboards context; null when the game does not use the block.
inline const LeaderboardsContext* leaderboards_context(const world::World& world) {
    return world::block_context<LeaderboardsContext>(world);
}

/// The block's settings (the defaults when the game does not use it).
const LeaderboardsSettings& leaderboards_settings(const world::World& world);

/// The boards of the game, in row order (empty without the block).
std::span<const BoardDef> read_boards(const world::World& world);

/// The first board of that id; null when none has it.
const BoardDef* board_by_id(const world::World& world, std::string_view id);

/// The achievements of the game, in row order (empty without the block).
std::span<const AchievementDef> read_achievements(const world::World& world);

/// The first achievement of that id; null when none has it.
const AchievementDef* achievement_by_id(const world::World& world, std::string_view id);

}  // namespace morva::blocks
