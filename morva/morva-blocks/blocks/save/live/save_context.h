#pragma once
// The save block's context in a world: its settings, the kinds of the player components a save
// keeps, its `Saved` kind and the handle of its `Loaded` event.

#include <vector>

#include "morva/morva-blocks/blocks/save/save_settings.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct SaveContext {
    SaveSettings settings;
    /// The registered kinds `player_components` names, in order, then `Resources` when the
    /// world has it and they do not name it.
    std::vector<world::KindIndex> player_kinds;
    world::KindIndex saved = 0;
    world::EventHandle loaded;
};

/// Builds the context of the world's save block.
SaveContext resolve_save_context(world::ContextResolver& r);

/// The world's save context; null when the game does not use the block.
inline const SaveContext* save_context(const world::World& world) {
    return world::block_context<SaveContext>(world);
}

}  // namespace morva::blocks
