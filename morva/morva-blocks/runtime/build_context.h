#pragma once
// The build block's context in a world: its settings, the kinds its checks and pieces use, the
// handles of its events and of the inventory and currency functions it pays through, and its
// `[[placeables]]` rows; built once per world when its blocks are set. It sits here, below the
// block's behaviour, because the checks a client's previews run read it too.

#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/build/build_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

struct BuildContext {
    BuildSettings settings;
    world::KindIndex placed = 0, building = 0;
    /// `Plot` is the plots block's when the game uses both blocks.
    std::optional<world::KindIndex> plot, saved, inventory, resources, wallet, transform, part;
    world::EventHandle placed_event, removed, refused, requested, plot_claimed, plot_released,
        plot_offered, restored, menu_opened, moved;
    world::BlockFunctionHandle give, take, equip;
    std::optional<world::BlockFunctionHandle> spend, spend_named, add, add_named;
    /// The `[[placeables]]` rows, read once, and the names of their columns in order.
    std::vector<ValueList> placeable_rows;
    std::vector<std::string> placeable_columns;
};

/// Builds the context of the world's build block.
BuildContext resolve_build_context(world::ContextResolver& r);

/// The world's build context; null when the game does not use the block.
inline const BuildContext* build_context(const world::World& world) {
    return world::block_context<BuildContext>(world);
}

/// The `[[placeables]]` rows (none without the build block).
std::span<const ValueList> placeable_rows(const world::World& world);

}  // namespace morva::blocks
