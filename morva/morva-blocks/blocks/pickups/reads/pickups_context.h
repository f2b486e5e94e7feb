#pragma once
// The pickups block's context in a world: its settings, its kinds and the engine's it moves
// and hides, the handles of its events, of the events whose hits break nodes, of the loot
// block's `drop` and the reach of the inventory block's item use; built once per world when its
// blocks are set and never changed after.

#include <cstddef>
#include <optional>

#include "morva/morva-blocks/blocks/pickups/pickups_settings.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct PickupsContext {
    PickupsSettings settings;
    world::KindIndex pickup = 0, pickup_feed = 0, resource_node = 0;
    std::optional<world::KindIndex> transform, part;
    /// The position of `Transform`'s `position`, found with the kind (pickups fly by it).
    std::size_t transform_position = 0;
    world::EventHandle picked_up, full, node_hit, node_broken, node_respawned;
    /// The inventory's `Used` and the weapons' `HitPart`; none when the game lacks the block.
    std::optional<world::EventHandle> used, hit_part;
    /// None when the game does not use the loot block.
    std::optional<world::BlockFunctionHandle> loot_drop;
    /// The inventory block's `use_range`, how far a press reaches a node.
    double use_range = 0;
};

/// Builds the context of the world's pickups block.
PickupsContext resolve_pickups_context(world::ContextResolver& r);

/// The world's pickups context; null when the game does not use the block.
inline const PickupsContext* pickups_context(const world::World& world) {
    return world::block_context<PickupsContext>(world);
}

}  // namespace morva::blocks
