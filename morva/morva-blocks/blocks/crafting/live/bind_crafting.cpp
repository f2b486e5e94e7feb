// The crafting block's behaviour: its script functions (`open`, `craft`, `canCraft`, `lock`,
// `recipes`, `needs`, `ui`), the `craft` action it adds, and the `crafting` system, which opens
// the crafting menu once per press of the `craft` action or at a station the player's routed
// interact press claimed, resumes timed crafts kept in a loaded save and ends them when they
// are due, and ends a leaving player's craft.

#include <fmt/format.h>

#include "morva/morva-blocks/blocks/crafting/live/craft_job.h"
#include "morva/morva-blocks/blocks/crafting/live/craft_steps.h"
#include "morva/morva-blocks/blocks/crafting/live/station_press.h"
#include "morva/morva-blocks/blocks/crafting/reads/crafting_context.h"
#include "morva/morva-blocks/blocks/interact/press_table.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/runtime/progression_reads.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// The most crafts one call makes.
constexpr std::int64_t most_crafts = 999;

/// Whether the player held the `craft` action at the last crafting step; kept on the player's
/// entity so that holding the action opens the menu once.
struct CraftHeld {
    bool held = false;
};

bool ui_on(const world::World& world) { return crafting_settings(world).ui; }

std::optional<ScriptId> station_arg(std::span<const Value> args, std::size_t at) {
    return entity_of(item_at(args, at));
}

std::string not_a_station(ScriptId id) {
    return fmt::format("entity {} is not a CraftingStation", id);
}

// A craft under way, or one kept in the save that has not resumed yet.
bool busy(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &CraftingContext::crafting);
    return (kind && world::has_component(world, player, *kind)) ||
           kept_craft_job(world, player).has_value();
}

BlockCallResult open(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const auto station = station_arg(args, 1);
    if (station && !station_kind(world, *station)) {
        return std::unexpected(not_a_station(*station));
    }
    emit_crafting_opened(world, *player, station);
    return Value::boolean(true);
}

BlockCallResult craft(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const std::string id = arg_text(args, 1);
    const Value* asked = item_at(args, 2);
    const std::int64_t qty =
        asked && asked->as_int() ? std::clamp<std::int64_t>(*asked->as_int(), 1, most_crafts) : 1;
    auto found = find_recipe(world, id);
    if (!found) return std::unexpected(found.error());
    const Recipe& recipe = **found;
    auto refuse = [&](std::string_view reason) -> BlockCallResult {
        refuse_craft(world, *player, id, reason);
        return Value::integer(0);
    };
    if (busy(world, *player)) return refuse("busy");
    if (unlock_refusal(world, *player, recipe.unlock)) return refuse("locked");
    if (!near_station(world, *player, recipe.station)) return refuse("station");
    const std::int64_t possible = possible_crafts(world, *player, recipe);
    if (possible == 0) return refuse("inputs");
    const auto saved = saved_inventory(world, *player);
    if (!saved) return std::unexpected(std::string("the player has no Inventory yet"));
    const std::int64_t n = std::min(possible, qty);
    for (const auto& [item, per_craft] : recipe.inputs) {
        if (!take_items(world, *player, item, per_craft * n)) {
            restore_inventory(world, *player, *saved);
            return refuse("inputs");
        }
    }
    const auto& [output, per_craft] = recipe.output;
    if (give_items(world, *player, output, per_craft * n) < per_craft * n) {
        restore_inventory(world, *player, *saved);
        return refuse("full");
    }
    if (!(recipe.seconds > 0)) {
        world::emit_event(world, &CraftingContext::crafted, CraftCount{*player, id, n});
        return Value::integer(n);
    }
    // A timed craft: the output only had to fit; it arrives when the craft is due.
    (void)take_items(world, *player, output, per_craft * n);
    start_timed_craft(world, *player, recipe, n);
    return Value::integer(n);
}

BlockCallResult can_craft(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    auto found = find_recipe(world, arg_text(args, 1));
    if (!found) return std::unexpected(found.error());
    const Recipe& recipe = **found;
    if (busy(world, *player) || unlock_refusal(world, *player, recipe.unlock) ||
        !near_station(world, *player, recipe.station)) {
        return Value::integer(0);
    }
    return Value::integer(possible_crafts(world, *player, recipe));
}

BlockCallResult lock(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    auto recipe = find_recipe(world, arg_text(args, 1));
    if (!recipe) return std::unexpected(recipe.error());
    return Value::string(unlock_refusal(world, *player, (*recipe)->unlock).value_or(std::string()));
}

BlockCallResult recipes(world::World& world, std::span<const Value> args) {
    std::string kind;
    if (const auto station = station_arg(args, 0)) {
        auto held = station_kind(world, *station);
        if (!held) return std::unexpected(not_a_station(*station));
        kind = std::move(*held);
    }
    ValueList ids;
    if (const CraftingContext* c = crafting_context(world)) {
        for (const RecipeRow& row : c->recipes) {
            if (row.station == kind) ids.push_back(Value::string(row.id));
        }
    }
    return Value::list(std::move(ids));
}

BlockCallResult needs(world::World& world, std::span<const Value> args) {
    auto recipe = find_recipe(world, arg_text(args, 0));
    if (!recipe) return std::unexpected(recipe.error());
    ValueList texts;
    for (const auto& [item, count] : (*recipe)->inputs) {
        texts.push_back(Value::string(fmt::format("{}:{}", item, count)));
    }
    return Value::list(std::move(texts));
}

BlockCallResult ui(world::World& world, std::span<const Value>) {
    return Value::boolean(ui_on(world));
}

// Opens the crafting menu on the tick the `craft` action goes down.
void open_on_craft_press(world::World& world, ScriptId player) {
    const auto entity = world::entity_by_id(world, player);
    if (!entity) return;
    const bool held = world::action_held(world, player, "craft");
    const CraftHeld* last = world.store.get<CraftHeld>(*entity);
    if (held && !(last && last->held)) {
        emit_crafting_opened(world, player, std::nullopt);
    }
    if (!last || last->held != held) world.store.insert(*entity, CraftHeld{held});
}

// A leaving player's timed craft ends at once with what fits; the save keeps the rest.
void crafting_player_left(world::World& world, ScriptId player) {
    finish_craft(world, player, true);
}

// The room the "crafting" system keeps from tick to tick (a world resource), so that a steady
// tick allocates nothing: the joined players and the players whose craft is under way.
struct CraftingScratch {
    std::vector<ScriptId> players;
    std::vector<ScriptId> crafting;
};

void crafting_system(world::World& world) {
    const bool ui = ui_on(world);
    CraftingScratch& scratch = world.store.resource_or_insert<CraftingScratch>();
    world::joined_player_ids_into(world, scratch.players);
    for (ScriptId player : scratch.players) {
        if (ui) open_on_craft_press(world, player);
        (void)resume_craft_job(world, player);
        const auto claim = world::current_interaction(world, player);
        if (claim && claim->kind == press_kind::crafting) open_station_press(world, player);
    }
    const auto kind = world::kind_of(world, &CraftingContext::crafting);
    if (!kind) return;
    const double now = world_seconds(world);
    // The crafting players first: a finished craft takes its component away.
    scratch.crafting.clear();
    for (const auto& [id, entity] : world::holders_ascending(world, *kind)) {
        const ValueList* values = world::component_values(world, id, *kind);
        if (values && now >= field_of(*values, &CraftingRecord::done_at))
            scratch.crafting.push_back(id);
    }
    for (ScriptId id : scratch.crafting) finish_craft(world, id, false);
}

}  // namespace

void bind_crafting(BlockBinder& b) {
    b.context<CraftingContext>(resolve_crafting_context);
    b.view("open", open);
    b.view("craft", craft);
    b.view("canCraft", can_craft);
    b.view("lock", lock);
    b.view("recipes", recipes);
    b.view("needs", needs);
    b.view("ui", ui);
    b.system("crafting", crafting_system);
    b.hook(Hook::player_left, crafting_player_left);
    b.hook(Hook::add_actions,
           [](world::World& world, std::vector<dravo::package::ActionDef>& actions) {
               add_craft_action(world, actions);
           });
}

}  // namespace morva::blocks
