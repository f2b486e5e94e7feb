#pragma once
// The inventory block's context in a world: its settings, its kinds and the engine's it checks
// before a use, the handles of its events, of its own functions that other blocks give through
// and equip presses ask, and of the weapons block's, whose presses it leaves alone. It sits
// beside the declaration because the combat readers below the behaviour take it too; only code
// above the world includes it.

#include <optional>

#include "morva/morva-blocks/blocks/inventory/inventory_state.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct InventoryContext {
    InventorySettings settings;
    world::KindIndex inventory = 0, equip_clock = 0;
    std::optional<world::KindIndex> carried, ragdoll;
    world::EventHandle changed, dropped, used;
    world::BlockFunctionHandle give, request;
    /// None when the game does not use the weapons block.
    std::optional<world::BlockFunctionHandle> weapon_of;
};

/// Builds the context of the world's inventory block.
InventoryContext resolve_inventory_context(world::ContextResolver& r);

/// The world's inventory context; null when the game does not use the block.
inline const InventoryContext* inventory_context(const world::World& world) {
    return world::block_context<InventoryContext>(world);
}

/// The settings of the world's inventory block (the defaults when the game does not use it).
const InventorySettings& inventory_settings_of(const world::World& world);

/// Queues the inventory block's `Changed` for the player.
void emit_inventory_changed(world::World& world, ScriptId player);

}  // namespace morva::blocks
