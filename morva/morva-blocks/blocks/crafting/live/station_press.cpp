/*
 * Resolves the station a player aims at, words its press label, queues its opening, and adds the
 * block's own action to an action list. The label and the press run the same aim query with the
 * same range and keep nothing between calls, so they agree while the aim and the world stay
 * unchanged.
 */
#include "morva/morva-blocks/blocks/crafting/live/station_press.h"

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-blocks/blocks/crafting/live/craft_steps.h"
#include "morva/morva-blocks/blocks/crafting/reads/crafting_context.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/queries/aimed.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// None covers both a game without the crafting block and an aim that finds no station, so callers
// handle the two alike.
std::optional<ScriptId> aimed_station(const world::World& world, ScriptId player) {
    const CraftingContext* c = crafting_context(world);
    if (!c) return std::nullopt;
    return world::aimed_entity_with(world, player, static_cast<float>(c->settings.station_range),
                                    c->station);
}

}  // namespace

std::optional<std::string> station_press_label(const world::World& world, ScriptId player) {
    const auto station = aimed_station(world, player);
    if (!station) return std::nullopt;
    const auto kind = world::kind_of(world, &CraftingContext::station);
    const ValueList* values = kind ? world::component_values(world, *station, *kind) : nullptr;
    if (!values) return std::nullopt;
    std::string text(field_of(*values, &CraftingStationRecord::title));
    // With no title, a kind of `work_bench` becomes "Work bench", giving "Craft at Work bench".
    if (text.empty()) text = humanize_id(field_of(*values, &CraftingStationRecord::kind));
    if (text.empty()) return std::string("Craft");
    return fmt::format("Craft at {}", text);
}

// The aim is resolved afresh here, so a press after the player has looked away from the labelled
// station queues nothing for it.
void open_station_press(world::World& world, ScriptId player) {
    const auto station = aimed_station(world, player);
    if (!station) return;
    emit_crafting_opened(world, player, *station);
}

void add_craft_action(const world::World& world, std::vector<dravo::package::ActionDef>& actions) {
    const CraftingContext* c = crafting_context(world);
    // `ui` gates just this action; `open_station_press` does not read it, so aimed stations still
    // open with it off.
    if (!c || !c->settings.ui) return;
    const bool anywhere =
        std::ranges::any_of(c->recipes, [](const RecipeRow& row) { return row.station.empty(); });
    if (!anywhere) return;
    // A `craft` action already in the list keeps its own label, icon and key.
    if (std::ranges::any_of(actions, [](const auto& a) { return a.id == "craft"; })) return;
    dravo::package::ActionDef craft = dravo::package::new_action("craft");
    craft.label = "Craft";
    craft.icon = "hammer";
    craft.key = U'c';
    actions.push_back(std::move(craft));
}

}  // namespace morva::blocks
