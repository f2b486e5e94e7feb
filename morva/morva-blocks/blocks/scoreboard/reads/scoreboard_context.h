#pragma once
// The scoreboard block's context in a world: its settings, its `Score` kind and the handles of
// its events; built once per world when its blocks are set and never changed after.

#include "morva/morva-blocks/blocks/scoreboard/scoreboard_settings.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct ScoreboardContext {
    ScoreboardSettings settings;
    world::KindIndex score = 0;
    world::EventHandle changed, won;
};

/// Builds the context of the world's scoreboard block.
ScoreboardContext resolve_scoreboard_context(world::ContextResolver& r);

/// The world's scoreboard context; null when the game does not use the block.
inline const ScoreboardContext* scoreboard_context(const world::World& world) {
    return world::block_context<ScoreboardContext>(world);
}

}  // namespace morva::blocks
