#pragma once
// The disguise block's context in a world: its settings, its kinds and the handles of its
// events, built once when the world's blocks are set and never changed after; the playtest's
// bots read it too.

#include "morva/morva-blocks/blocks/disguise/disguise_settings.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct DisguiseContext {
    DisguiseSettings settings;
    world::KindIndex disguise = 0, disguisable = 0;
    world::EventHandle disguised, cleared;
};

/// Builds the context of the world's disguise block.
DisguiseContext resolve_disguise_context(world::ContextResolver& r);

/// The world's disguise context; null when the game does not use the block.
inline const DisguiseContext* disguise_context(const world::World& world) {
    return world::block_context<DisguiseContext>(world);
}

}  // namespace morva::blocks
