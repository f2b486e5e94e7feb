#pragma once
// The balls block's context in a world: its settings, its kinds and the engine's and the props'
// kinds it reads, and the handles of its events. The server's `roll` and the client's
// prediction read the same context.

#include <optional>
#include <vector>

#include "morva/morva-blocks/blocks/balls/balls_settings.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct BallsContext {
    BallsSettings settings;
    world::KindIndex ball = 0, bumper = 0, ball_surface = 0, flipper = 0, ball_trigger = 0;
    std::optional<world::KindIndex> transform, part, grabbable;
    world::EventHandle hit, enter, leave;
};

/// Builds the context of the world's balls block.
BallsContext resolve_balls_context(world::ContextResolver& r);

/// The world's balls context; null when the game does not use the block.
inline const BallsContext* balls_context(const world::World& world) {
    return world::block_context<BallsContext>(world);
}

/// The entities holding one of the block's kinds, ascending; none without the block.
std::vector<ScriptId> balls_holders(const world::World& world,
                                    world::KindIndex BallsContext::*kind);

/// The same into `ids` (emptied first), which keeps its room.
void balls_holders_into(const world::World& world, world::KindIndex BallsContext::*kind,
                        std::vector<ScriptId>& ids);

}  // namespace morva::blocks
