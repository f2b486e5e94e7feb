#include "morva/morva-blocks/blocks/crafting/live/craft_steps.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/crafting/live/craft_job.h"
#include "morva/morva-blocks/blocks/crafting/live/crafting_context.h"
#include "morva/morva-blocks/blocks/inventory/item_spec.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/place_events.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// One inventory call moves at most this many.
constexpr std::int64_t chunk = 999;

std::optional<std::pair<std::string, std::int64_t>> fixed_spec(std::string_view text) {
    auto spec = parse_item_spec(text);
    if (!spec || spec->min != spec->max) return std::nullopt;
    return std::pair{std::move(spec->id), spec->min};
}

void write_crafting(world::World& world, world::KindIndex kind, ScriptId player,
                    const std::string& recipe, std::int64_t qty, double done_at, bool waiting) {
    (void)world::apply_world_op(
        world, world::op::SetComponent{player,
                                       kind,
                                       {Value::string(recipe), Value::integer(qty),
                                        Value::number(done_at), Value::boolean(waiting)}});
}

}  // namespace

double station_range(const world::World& world) {
    const CraftingContext* c = crafting_context(world);
    return (c ? c->settings : crafting_settings_table().defaults()).station_range;
}

std::optional<Recipe> read_recipe_row(std::span<const Value> row) {
    Recipe recipe;
    recipe.id = text_of(item_at(row, 0));
    for (const std::string& text : list_text_items(item_at(row, 1))) {
        auto input = fixed_spec(text);
        if (!input) continue;
        auto held = std::find_if(recipe.inputs.begin(), recipe.inputs.end(),
                                 [&](const auto& p) { return p.first == input->first; });
        if (held != recipe.inputs.end()) {
            held->second += input->second;
        } else {
            recipe.inputs.push_back(std::move(*input));
        }
    }
    auto output = fixed_spec(text_of(item_at(row, 2)));
    if (!output) return std::nullopt;
    recipe.output = std::move(*output);
    recipe.seconds = float_of(item_at(row, 3), 0);
    recipe.station = text_of(item_at(row, 4));
    recipe.unlock = text_of(item_at(row, 5));
    return recipe;
}

std::expected<Recipe, std::string> find_recipe(const world::World& world, std::string_view id) {
    if (const CraftingContext* c = crafting_context(world)) {
        for (const RecipeRow& row : c->recipes) {
            if (row.id != id) continue;
            if (row.recipe) return *row.recipe;
            break;
        }
    }
    return std::unexpected(fmt::format("no recipe \"{}\" in [[recipes]]", id));
}

bool take_items(world::World& world, ScriptId player, std::string_view item, std::int64_t n) {
    for (std::int64_t left = n; left > 0;) {
        const std::int64_t k = std::min(left, chunk);
        const Value args[] = {Value::entity(player), Value::string(std::string(item)),
                              Value::integer(k)};
        const auto answer = world::call_function(world, &CraftingContext::take, args);
        if (!answer || !*answer || (*answer)->as_bool() == nullptr || !*(*answer)->as_bool()) {
            return false;
        }
        left -= k;
    }
    return true;
}

std::int64_t give_items(world::World& world, ScriptId player, std::string_view item,
                        std::int64_t n) {
    std::int64_t given = 0;
    while (given < n) {
        const std::int64_t k = std::min(n - given, chunk);
        const Value args[] = {Value::entity(player), Value::string(std::string(item)),
                              Value::integer(k)};
        const auto answer = int_answer(world::call_function(world, &CraftingContext::give, args));
        if (!answer) break;
        given += *answer;
        if (*answer < k) break;
    }
    return given;
}

void refuse_craft(world::World& world, ScriptId player, std::string_view recipe,
                  std::string_view reason) {
    world::emit_event(world, &CraftingContext::refused,
                      {Value::entity(player), Value::string(std::string(recipe)),
                       Value::string(std::string(reason))});
}

std::optional<std::string> station_kind(const world::World& world, ScriptId entity) {
    const auto kind = world::kind_of(world, &CraftingContext::station);
    const ValueList* values = kind ? world::component_values(world, entity, *kind) : nullptr;
    if (!values) return std::nullopt;
    return std::string(text_of(item_at(*values, 0)));
}

bool near_station(const world::World& world, ScriptId player, std::string_view kind) {
    if (kind.empty()) return true;
    const auto station = world::kind_of(world, &CraftingContext::station);
    const auto at = world::position_of(world, player);
    if (!station || !at) return false;
    const auto part = world::kind_of(world, &CraftingContext::part);
    const double range = station_range(world);
    for (ScriptId id : world::query_ids(world, std::span(&*station, 1))) {
        const ValueList* values = world::component_values(world, id, *station);
        if (!values || text_of(item_at(*values, 0)) != kind) continue;
        const auto where = world::position_of(world, id);
        if (!where) continue;
        double half = 0;
        if (part) {
            if (auto p = world::get_component(world, id, *part)) {
                if (const schema::Vec3* size = item_at(*p, 1) ? (*p)[1].as_vec3() : nullptr) {
                    half =
                        std::max({std::fabs(size->x), std::fabs(size->y), std::fabs(size->z)}) / 2;
                }
            }
        }
        const double dx = double(where->x) - at->x, dy = double(where->y) - at->y,
                     dz = double(where->z) - at->z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) <= range + half) return true;
    }
    return false;
}

void start_timed_craft(world::World& world, ScriptId player, const Recipe& recipe, std::int64_t n) {
    const auto kind = world::kind_of(world, &CraftingContext::crafting);
    if (!kind) return;
    const double seconds = recipe.seconds * static_cast<double>(n);
    write_crafting(world, *kind, player, recipe.id, n, seconds + world_seconds(world), false);
    keep_craft_job(world, player, recipe.id, recipe.output.second * n, seconds);
    world::emit_event(world, &CraftingContext::started,
                      {Value::entity(player), Value::string(recipe.id), Value::integer(n)});
}

void finish_craft(world::World& world, ScriptId entity, bool leaving) {
    const auto kind = world::kind_of(world, &CraftingContext::crafting);
    const ValueList* held = kind ? world::component_values(world, entity, *kind) : nullptr;
    if (!held) return;
    const std::string id(text_of(item_at(*held, 0)));
    const std::int64_t qty = int_of(item_at(*held, 1), 0);
    const bool was_waiting = bool_of(item_at(*held, 3), false);
    auto done = [&](std::int64_t crafts) {
        (void)world::apply_world_op(world, world::op::RemoveComponent{entity, *kind});
        if (crafts >= 1) {
            world::emit_event(world, &CraftingContext::crafted,
                              {Value::entity(entity), Value::string(id), Value::integer(crafts)});
        }
    };
    const auto recipe = find_recipe(world, id);
    if (!recipe) {
        (void)world::apply_world_op(world, world::op::RemoveComponent{entity, *kind});
        drop_craft_job(world, entity);
        return;
    }
    const auto& [item, per_craft] = recipe->output;
    // A job resumed from the save owes what it kept; a fresh one its whole output.
    const auto kept = kept_craft_job(world, entity);
    const std::int64_t total = kept && kept->recipe == id ? kept->owed : per_craft * qty;
    if (leaving) {
        const std::int64_t given = give_items(world, entity, item, total);
        if (given < total) {
            keep_craft_job(world, entity, id, total - given, 0);
        } else {
            drop_craft_job(world, entity);
        }
        done(given / std::max<std::int64_t>(per_craft, 1));
        return;
    }
    const std::optional<ValueList> saved = saved_inventory(world, entity);
    if (give_items(world, entity, item, total) >= total) {
        drop_craft_job(world, entity);
        done(qty);
        return;
    }
    if (saved) restore_inventory(world, entity, *saved);
    write_crafting(world, *kind, entity, id, qty, world_seconds(world) + 1, true);
    if (was_waiting) return;
    keep_craft_job(world, entity, id, total, 0);  // due: after a load it only waits for room
    refuse_craft(world, entity, id, "full");
}

bool resume_craft_job(world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &CraftingContext::crafting);
    if (!kind || world::has_component(world, player, *kind)) return false;
    const auto kept = kept_craft_job(world, player);
    if (!kept) return false;
    const auto recipe = find_recipe(world, kept->recipe);
    if (!recipe || kept->owed < 1) {
        drop_craft_job(world, player);
        return false;
    }
    const std::int64_t per_craft = std::max<std::int64_t>(recipe->output.second, 1);
    const std::int64_t qty =
        std::clamp<std::int64_t>((kept->owed + per_craft - 1) / per_craft, 1, chunk);
    write_crafting(world, *kind, player, recipe->id, qty, world_seconds(world) + kept->left, false);
    return true;
}

std::int64_t possible_crafts(world::World& world, ScriptId player, const Recipe& recipe) {
    if (recipe.inputs.empty()) return 0;
    std::int64_t fewest = chunk;
    for (const auto& [item, per_craft] : recipe.inputs) {
        const Value args[] = {Value::entity(player), Value::string(item)};
        const std::int64_t crafts =
            int_answer(world::call_function(world, &CraftingContext::count, args)).value_or(0) /
            std::max<std::int64_t>(per_craft, 1);
        fewest = std::min(fewest, crafts);
    }
    return std::max<std::int64_t>(fewest, 0);
}

CraftingContext resolve_crafting_context(world::ContextResolver& r) {
    CraftingContext c;
    c.settings = r.settings(crafting_settings_table());
    for (const ValueList& row : world::block_table(r.world(), r.block(), "recipes")) {
        c.recipes.push_back({std::string(text_of(item_at(row, 0))),
                             std::string(text_of(item_at(row, 4))), read_recipe_row(row)});
    }
    c.station = r.component("CraftingStation");
    c.crafting = r.component("Crafting");
    c.part = r.kind("Part");
    c.opened = r.event("Opened");
    c.started = r.event("Started");
    c.crafted = r.event("Crafted");
    c.refused = r.event("Refused");
    c.take = r.call_if_used("inventory", "take");
    c.give = r.call_if_used("inventory", "give");
    c.count = r.call_if_used("inventory", "count");
    return c;
}

void emit_crafting_opened(world::World& world, ScriptId player, std::optional<ScriptId> station) {
    if (const CraftingContext* c = crafting_context(world))
        world::emit_place_event(world, c->opened, {Value::entity(player), Value::entity(station)});
}

}  // namespace morva::blocks
