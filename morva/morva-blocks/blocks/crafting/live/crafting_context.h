#pragma once
// The crafting block's context in a world: its settings, its `[[recipes]]` rows read once, its
// kinds, the handles of its events and of the inventory functions a craft moves items with.

#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/crafting/crafting_settings.h"
#include "morva/morva-blocks/blocks/crafting/live/craft_steps.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

/// One `[[recipes]]` row: its id and station as written, and the recipe it makes (none when
/// its output is not a fixed count).
struct RecipeRow {
    std::string id;
    std::string station;
    std::optional<Recipe> recipe;
};

struct CraftingContext {
    CraftingSettings settings;
    /// In row order.
    std::vector<RecipeRow> recipes;
    world::KindIndex station = 0, crafting = 0;
    std::optional<world::KindIndex> part;
    world::EventHandle opened, started, crafted, refused;
    /// None when the game does not use the inventory block.
    std::optional<world::BlockFunctionHandle> take, give, count;
};

/// Builds the context of the world's crafting block.
CraftingContext resolve_crafting_context(world::ContextResolver& r);

/// The world's crafting context; null when the game does not use the block.
inline const CraftingContext* crafting_context(const world::World& world) {
    return world::block_context<CraftingContext>(world);
}

/// Queues the crafting block's `Opened` (player, station or none), with the place owner.
void emit_crafting_opened(world::World& world, ScriptId player, std::optional<ScriptId> station);

}  // namespace morva::blocks
