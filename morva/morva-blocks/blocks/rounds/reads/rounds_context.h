#pragma once
// The rounds block's context in a world: its settings, its kinds, the handles of its events and
// of the health call it makes; built once per world when its blocks are set and never changed
// after. The lobby and the match readers take it too.

#include <optional>

#include "morva/morva-blocks/blocks/rounds/rounds_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The rounds block in one world: its settings, kinds, events and the health call it makes.
struct RoundsContext {
    RoundsSettings settings;
    world::KindIndex round = 0, contestant = 0;
    world::EventHandle started, phase, ended, waiting, eliminated;
    /// Who is alive, when the game uses the health block.
    std::optional<world::BlockFunctionHandle> is_alive;
};

/// Builds the context of the world's rounds block.
RoundsContext resolve_rounds_context(world::ContextResolver& r);

/// The world's rounds context; null when the game does not use the block.
inline const RoundsContext* rounds_context(const world::World& world) {
    return world::block_context<RoundsContext>(world);
}

/// The settings of the world's rounds block (the defaults when the game does not use it).
const RoundsSettings& read_rounds_settings(const world::World& world);

}  // namespace morva::blocks
