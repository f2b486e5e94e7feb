#pragma once
// The places block's context in a world: its settings, the engine kinds its bases copy and
// move, the handles of its events and of the spawning block's functions a base's visits call;
// built once per world when its blocks are set and never changed after.

#include <cstddef>
#include <optional>

#include "morva/morva-blocks/blocks/places/places_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

struct PlacesContext {
    PlacesSettings settings;
    std::optional<world::KindIndex> transform, part, spawn_point, plot;
    /// The position of the `position` field of `Transform`, when the world has the kind.
    std::optional<std::size_t> transform_position;
    world::EventHandle visit, leave;
    /// The spawning block's spawns, which a base's visits move.
    std::optional<world::BlockFunctionHandle> set_spawn, clear_spawn, respawn;
};

/// Builds the context of the world's places block.
PlacesContext resolve_places_context(world::ContextResolver& r);

/// The world's places context; null when the game does not use the block.
inline const PlacesContext* places_context(const world::World& world) {
    return world::block_context<PlacesContext>(world);
}

/// The settings of the running game, held by its context; the defaults without the block.
const PlacesSettings& places_settings(const world::World& world);

}  // namespace morva::blocks
