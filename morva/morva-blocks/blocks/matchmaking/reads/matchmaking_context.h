#pragma once
// The matchmaking block's context in a world: its settings and the handles of its events; built
// once per world when its blocks are set and never changed after.

#include "morva/morva-blocks/blocks/matchmaking/matchmaking_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

struct MatchmakingContext {
    MatchmakingSettings settings;
    world::EventHandle match, countdown, cancelled;
};

/// Builds the context of the world's matchmaking block.
MatchmakingContext resolve_matchmaking_context(world::ContextResolver& r);

/// The world's matchmaking context; null when the game does not use the block.
inline const MatchmakingContext* matchmaking_context(const world::World& world) {
    return world::block_context<MatchmakingContext>(world);
}

}  // namespace morva::blocks
