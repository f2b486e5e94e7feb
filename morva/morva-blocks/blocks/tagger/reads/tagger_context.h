#pragma once
// The tagger block's context in a world: its settings and the handle of its event; built once
// per world when its blocks are set and never changed after.

#include "morva/morva-blocks/blocks/tagger/tagger_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

struct TaggerContext {
    TaggerSettings settings;
    world::EventHandle tag;
};

/// Builds the context of the world's tagger block.
TaggerContext resolve_tagger_context(world::ContextResolver& r);

/// The world's tagger context; null when the game does not use the block.
inline const TaggerContext* tagger_context(const world::World& world) {
    return world::block_context<TaggerContext>(world);
}

}  // namespace morva::blocks
