#pragma once
// The crafting block's context in a world: its settings, its `[[recipes]]` rows read once, its
// kinds, the handles of its events and of the inventory functions a craft moves items with;
// built once per world when its blocks are set and never changed after.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/crafting/crafting_records.h"
#include "morva/morva-blocks/blocks/crafting/crafting_settings.h"
#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

/// One `[[recipes]]` row as crafts use it.
struct Recipe {
    std::string id;
    /// (item, count) per craft; one entry per item, in order of first appearance.
    std::vector<std::pair<std::string, std::int64_t>> inputs;
    std::pair<std::string, std::int64_t> output;
    /// Seconds per craft; 0 is instant.
    double seconds = 0;
    /// The station kind the player must be near; empty: anywhere.
    std::string station;
    /// The progression unlock the player must hold; empty: none.
    std::string unlock;
};

/// The recipe of one `[[recipes]]` row; none when its output is not a fixed count (inputs
/// that are not are left out).
std::optional<Recipe> read_recipe_row(const RecipeRowRecord& row);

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
    /// Each id's first row in `recipes` (its position), so that a call finds its recipe
    /// without a walk over the table.
    std::map<std::string, std::size_t, std::less<>> row_of;
    world::KindIndex station = 0, crafting = 0;
    std::optional<world::KindIndex> part;
    /// The inventory block's `Inventory`, whose slots a recipe's inputs are counted in; none
    /// when the game does not use that block.
    std::optional<world::KindIndex> inventory;
    /// The position of `Part.size`, when the world has the kind.
    std::optional<std::size_t> part_size;
    world::EventHandle opened, started, crafted, refused;
    /// None when the game does not use the inventory block.
    std::optional<world::BlockFunctionHandle> take, give;
};

/// Builds the context of the world's crafting block.
CraftingContext resolve_crafting_context(world::ContextResolver& r);

/// The world's crafting context; null when the game does not use the block.
inline const CraftingContext* crafting_context(const world::World& world) {
    return world::block_context<CraftingContext>(world);
}

/// The settings of the world's crafting block (the defaults when the game does not use it).
const CraftingSettings& crafting_settings(const world::World& world);

}  // namespace morva::blocks
