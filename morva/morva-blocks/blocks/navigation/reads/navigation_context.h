#pragma once
// The navigation block's context in a world: its settings, its own kinds and those of the
// blocks whose places it marks, the handles of its waypoint events and of the npcs block's path
// search its trails use; built once per world when its blocks are set. It sits here, below the
// block's behaviour, because the map layout a client draws reads it too.

#include <optional>

#include "morva/morva-blocks/blocks/navigation/navigation_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

struct NavigationContext {
    NavigationSettings settings;
    world::KindIndex marker = 0, player_marks = 0, waypoint = 0;
    std::optional<world::KindIndex> team, phase, npc, shop, crafting_station;
    world::EventHandle waypoint_set, waypoint_cleared, arrived;
    /// The npcs block's walkable floor and path search, when the game has NPCs.
    std::optional<world::BlockFunctionHandle> nearest_walkable_point, find_npc_path;
};

/// Builds the context of the world's navigation block.
NavigationContext resolve_navigation_context(world::ContextResolver& r);

/// The world's navigation context; null when the game does not use the block.
inline const NavigationContext* navigation_context(const world::World& world) {
    return world::block_context<NavigationContext>(world);
}

}  // namespace morva::blocks
