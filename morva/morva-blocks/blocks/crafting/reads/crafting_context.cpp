/*
 * Turns the game's recipe rows and the world's handles into the context that crafting code reads.
 * resolve_crafting_context walks the rows once, keeping each id and station as written beside the
 * Recipe that read_recipe_row makes of the row, then looks up kinds, events and the inventory
 * calls. Later reads go through crafting_context, as crafting_settings does.
 */
#include "morva/morva-blocks/blocks/crafting/reads/crafting_context.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/inventory/item_spec.h"

namespace morva::blocks {

namespace {

std::optional<std::pair<std::string, std::int64_t>> fixed_spec(std::string_view text) {
    auto spec = parse_item_spec(text);
    if (!spec || spec->min != spec->max) return std::nullopt;
    return std::pair{std::move(spec->id), spec->min};
}

}  // namespace

std::optional<Recipe> read_recipe_row(const RecipeRowRecord& row) {
    Recipe recipe;
    recipe.id = row.id;
    for (const std::string& text : row.inputs) {
        auto input = fixed_spec(text);
        if (!input) continue;
        auto held = std::find_if(recipe.inputs.begin(), recipe.inputs.end(),
                                 [&](const auto& p) { return p.first == input->first; });
        // Repeated items are summed: "wood:2", "stone:1", "wood:3" become (wood, 5), (stone, 1).
        if (held != recipe.inputs.end()) {
            held->second += input->second;
        } else {
            recipe.inputs.push_back(std::move(*input));
        }
    }
    auto output = fixed_spec(row.output);
    if (!output) return std::nullopt;
    recipe.output = std::move(*output);
    recipe.seconds = row.seconds;
    recipe.station = row.station;
    recipe.unlock = row.unlock;
    return recipe;
}

CraftingContext resolve_crafting_context(world::ContextResolver& r) {
    CraftingContext c;
    c.settings = r.settings(CraftingSettings::table());
    for (const RecipeRowRecord& row : r.rows("recipes", RecipeRowRecord::table())) {
        // The size before the push is the position this row is about to take, so this line must
        // come before push_back.
        c.row_of.emplace(row.id, c.recipes.size());  // a later row of the same id stays unfound
        // A row without a usable recipe is kept too, so its id is still found and the positions in
        // row_of hold.
        c.recipes.push_back({row.id, row.station, read_recipe_row(row)});
    }
    c.station = r.component("CraftingStation");
    c.crafting = r.component("Crafting");
    c.part = r.kind("Part");
    if (c.part) c.part_size = r.field(*c.part, "size");
    c.inventory = r.kind("Inventory");
    c.opened = r.event("Opened");
    c.started = r.event("Started");
    c.crafted = r.event("Crafted");
    c.refused = r.event("Refused");
    c.take = r.call_if_used("inventory", "take");
    c.give = r.call_if_used("inventory", "give");
    return c;
}

const CraftingSettings& crafting_settings(const world::World& world) {
    // Static, because the caller gets a reference that must outlive this call.
    static const CraftingSettings defaults;
    const CraftingContext* c = crafting_context(world);
    return c ? c->settings : defaults;
}

}  // namespace morva::blocks
