#pragma once
// The leaderboards block's context in a world: its settings, its boards and achievements read
// once from their rows, its kinds and the engine's and tutorial's it reads, the handles of its
// events and of the currency function that pays streak rewards.

#include <optional>
#include <vector>

#include "morva/morva-blocks/blocks/leaderboards/leaderboards_settings.h"
#include "morva/morva-blocks/blocks/leaderboards/live/board_defs.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct LeaderboardsContext {
    LeaderboardsSettings settings;
    /// In row order.
    std::vector<BoardDef> boards;
    std::vector<AchievementDef> achievements;
    world::KindIndex streak = 0, badges = 0, board = 0, page = 0;
    std::optional<world::KindIndex> tutorial, player;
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

}  // namespace morva::blocks
