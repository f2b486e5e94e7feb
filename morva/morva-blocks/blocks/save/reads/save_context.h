#pragma once
// The save block's context in a world: its settings, the kinds of the player components a save
// keeps, its `Saved` kind and the handle of its `Loaded` event.

#include <cstddef>
#include <vector>

#include "morva/morva-blocks/blocks/save/save_settings.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct SaveContext {
    SaveSettings settings;
    world::KindIndex saved = 0;
    world::EventHandle loaded;

    /// The registered kinds `player_components` names, in order, then `Resources` when the
    /// world has it and they do not name it, as found when the registry held `registry_size`
    /// kinds. Scripts define their kinds after the world is built, so the list is found again
    /// (by `save_player_kinds`) whenever the registry has grown since; kinds are only ever
    /// appended and never renamed, so an unchanged size means an unchanged list.
    struct PlayerKinds {
        std::size_t registry_size = 0;
        std::vector<world::KindIndex> kinds;
    };
    mutable PlayerKinds player_kinds;
};

/// Builds the context of the world's save block.
SaveContext resolve_save_context(world::ContextResolver& r);

/// The world's save context; null when the game does not use the block.
inline const SaveContext* save_context(const world::World& world) {
    return world::block_context<SaveContext>(world);
}

/// The kinds saved with every player (see `SaveContext::player_kinds`); empty when the game
/// does not use the save block.
const std::vector<world::KindIndex>& save_player_kinds(const world::World& world);

}  // namespace morva::blocks
