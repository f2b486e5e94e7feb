/*
 * Carries out the steps behind crafting: finding recipes, checking stations and inputs, moving
 * items, and running timed crafts. A timed craft lives in two places, the player's Crafting
 * component while it runs and a job in the save that outlasts it. start_timed_craft writes both,
 * finish_craft delivers the output and clears or updates both, and resume_craft_job rebuilds the
 * component from the save. Items move through the inventory block's own functions, and a caller
 * that needs all or nothing must snapshot the inventory first.
 */
#include "morva/morva-blocks/blocks/crafting/live/craft_steps.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "lib/base/assert.h"
#include "morva/morva-blocks/blocks/crafting/live/craft_job.h"
#include "morva/morva-blocks/blocks/crafting/reads/crafting_context.h"
#include "morva/morva-blocks/blocks/inventory/inventory_state.h"
#include "morva/morva-blocks/blocks/inventory/item_spec.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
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

// Writes the whole record, so a caller that only moves the due time must pass the recipe and qty
// through unchanged.
void write_crafting(world::World& world, world::KindIndex kind, ScriptId player,
                    const std::string& recipe, std::int64_t qty, double done_at, bool waiting) {
    (void)world::set_record(world, player, kind, CraftingRecord{recipe, qty, done_at, waiting});
}

}  // namespace

double station_range(const world::World& world) { return crafting_settings(world).station_range; }

// The pointer refers into the world's crafting context, so the caller does not own it. A row that
// is listed but holds no usable recipe gives the same error as an unknown id.
std::expected<const Recipe*, std::string> find_recipe(const world::World& world,
                                                      std::string_view id) {
    if (const CraftingContext* c = crafting_context(world)) {
        if (auto row = c->row_of.find(id); row != c->row_of.end()) {
            const RecipeRow& found = c->recipes[row->second];
            if (found.recipe) return &*found.recipe;
        }
    }
    return std::unexpected(fmt::format("no recipe \"{}\" in [[recipes]]", id));
}

// Splits the amount into calls of at most 999: 2000 goes as 999, 999 and 2. If a later call fails,
// the earlier ones are not undone, so the caller has to restore the inventory, as craft does.
bool take_items(world::World& world, ScriptId player, std::string_view item, std::int64_t n) {
    for (std::int64_t left = n; left > 0;) {
        const std::int64_t k = std::min(left, chunk);
        TOVLEN_ASSERT(k >= 1 && k <= chunk, "a take moves 1 to 999 items a call");
        const Value args[] = {Value::entity(player), Value::string(std::string(item)),
                              Value::integer(k)};
        const auto answer = world::call_function(world, &CraftingContext::take, args);
        // A failed call, an answer that is not a boolean and a plain false all count as not taken.
        if (!answer || !*answer || (*answer)->as_bool() == nullptr || !*(*answer)->as_bool()) {
            return false;
        }
        left -= k;
    }
    return true;
}

// Returns how many items were really given, which may be fewer than asked. For 1500 it asks for
// 999, then 501; if the second call places 300, the result is 1299.
std::int64_t give_items(world::World& world, ScriptId player, std::string_view item,
                        std::int64_t n) {
    std::int64_t given = 0;
    while (given < n) {
        const std::int64_t k = std::min(n - given, chunk);
        TOVLEN_ASSERT(k >= 1 && k <= chunk, "a give moves 1 to 999 items a call");
        const Value args[] = {Value::entity(player), Value::string(std::string(item)),
                              Value::integer(k)};
        const auto answer = int_answer(world::call_function(world, &CraftingContext::give, args));
        if (!answer) break;
        given += *answer;
        // A short answer means no more was accepted, so asking again would gain nothing and could
        // loop without end on an answer of 0.
        if (*answer < k) break;
    }
    return given;
}

void refuse_craft(world::World& world, ScriptId player, std::string_view recipe,
                  std::string_view reason) {
    world::emit_event(world, &CraftingContext::refused,
                      CraftRefused{player, std::string(recipe), std::string(reason)});
}

// None means the entity has no CraftingStation; a station whose kind is empty still gives a value,
// so callers can tell the two apart.
std::optional<std::string> station_kind(const world::World& world, ScriptId entity) {
    const auto kind = world::kind_of(world, &CraftingContext::station);
    const ValueList* values = kind ? world::component_values(world, entity, *kind) : nullptr;
    if (!values) return std::nullopt;
    return std::string(field_of(*values, &CraftingStationRecord::kind));
}

// Tests each station of the wanted kind until one is in reach. A recipe that names no station
// passes before the player's position is needed; otherwise a player without a position is never
// near.
bool near_station(const world::World& world, ScriptId player, std::string_view kind) {
    if (kind.empty()) return true;
    const auto station = world::kind_of(world, &CraftingContext::station);
    const auto at = world::position_of(world, player);
    if (!station || !at) return false;
    const CraftingContext* c = crafting_context(world);
    std::optional<world::KindIndex> part;
    if (c && c->part_size) part = c->part;
    const double range = station_range(world);
    for (ScriptId id : world::query_ids(world, std::span(&*station, 1))) {
        const ValueList* values = world::component_values(world, id, *station);
        if (!values || field_of(*values, &CraftingStationRecord::kind) != kind) continue;
        const auto where = world::position_of(world, id);
        if (!where) continue;
        // Half the part's longest edge widens the reach, so a big station can be used from beside
        // it. With a range of 4 and a part of 2 by 1 by 6, the reach is 4 + 3 = 7 from its
        // position. A station without a readable size adds 0.
        double half = 0;
        if (part) {
            if (auto p = world::get_component(world, id, *part)) {
                const Value* held = item_at(*p, *c->part_size);
                if (const schema::Vec3* size = held ? held->as_vec3() : nullptr) {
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

// Expects the inputs to be taken already. Four crafts of 2.5 seconds that give 3 items each, begun
// at world second 100, set done_at to 110, while the save keeps 12 owed and 10 seconds left. The
// save holds a duration because resume_craft_job adds it to the world time of that later moment.
void start_timed_craft(world::World& world, ScriptId player, const Recipe& recipe, std::int64_t n) {
    const auto kind = world::kind_of(world, &CraftingContext::crafting);
    if (!kind) return;
    const double seconds = recipe.seconds * static_cast<double>(n);
    write_crafting(world, *kind, player, recipe.id, n, seconds + world_seconds(world), false);
    keep_craft_job(world, player, recipe.id, recipe.output.second * n, seconds);
    world::emit_event(world, &CraftingContext::started, CraftCount{player, recipe.id, n});
}

// Ends a craft that is due or whose player is leaving; without a Crafting component it does
// nothing. A leaver gets whatever fits, while a player who stays gets the full output or none of
// it yet.
void finish_craft(world::World& world, ScriptId entity, bool leaving) {
    const auto kind = world::kind_of(world, &CraftingContext::crafting);
    const auto held = kind ? world::record<CraftingRecord>(world, entity, *kind) : std::nullopt;
    if (!held) return;
    const std::string& id = held->recipe;
    const std::int64_t qty = held->qty;
    const bool was_waiting = held->waiting;
    auto done = [&](std::int64_t crafts) {
        (void)world::apply_world_op(world, world::op::RemoveComponent{entity, *kind});
        if (crafts >= 1) {
            world::emit_event(world, &CraftingContext::crafted, CraftCount{entity, id, crafts});
        }
    };
    const auto recipe = find_recipe(world, id);
    // Without its recipe the output is unknown, so the component and the kept job both go and no
    // Crafted event is sent.
    if (!recipe) {
        (void)world::apply_world_op(world, world::op::RemoveComponent{entity, *kind});
        drop_craft_job(world, entity);
        return;
    }
    const auto& [item, per_craft] = (*recipe)->output;
    // A job resumed from the save owes what it kept; a fresh one its whole output.
    const auto kept = kept_craft_job(world, entity);
    // The kept amount counts only if it belongs to this recipe; it can be less than per_craft *
    // qty after an earlier partial delivery.
    const std::int64_t total = kept && kept->recipe == id ? kept->owed : per_craft * qty;
    if (leaving) {
        const std::int64_t given = give_items(world, entity, item, total);
        if (given < total) {
            keep_craft_job(world, entity, id, total - given, 0);
        } else {
            drop_craft_job(world, entity);
        }
        // Only whole crafts are reported. If 7 of 12 items fit at 3 per craft, Crafted says 2 and
        // the save keeps 5 for the next load; the lower bound of 1 prevents a division by zero.
        done(given / std::max<std::int64_t>(per_craft, 1));
        return;
    }
    // The snapshot must come before the give, since a give that falls short leaves some items in
    // the bag, and the next try would hand them out again.
    const std::optional<ValueList> saved = saved_inventory(world, entity);
    if (give_items(world, entity, item, total) >= total) {
        drop_craft_job(world, entity);
        done(qty);
        return;
    }
    if (saved) restore_inventory(world, entity, *saved);
    // The next try comes one world second later. The waiting flag makes the save write and the
    // "full" refusal below happen on the first failure only, not at each retry.
    write_crafting(world, *kind, entity, id, qty, world_seconds(world) + 1, true);
    if (was_waiting) return;
    keep_craft_job(world, entity, id, total, 0);  // due: after a load it only waits for room
    refuse_craft(world, entity, id, "full");
}

// Puts a kept job back on the player as a running craft. A component already present wins, which
// makes it harmless to call this on every tick.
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
    const std::int64_t per_craft = std::max<std::int64_t>((*recipe)->output.second, 1);
    // Rounds up so that a partly delivered craft still counts: 5 owed at 3 per craft gives (5 + 2)
    // / 3 = 2. The save keys stay in place because finish_craft takes the 5 owed from them, not 2
    // * 3 = 6.
    const std::int64_t qty =
        std::clamp<std::int64_t>((kept->owed + per_craft - 1) / per_craft, 1, chunk);
    write_crafting(world, *kind, player, (*recipe)->id, qty, world_seconds(world) + kept->left,
                   false);
    return true;
}

// The scarcest input decides: 7 wood at 2 per craft allows 3 and 2 stone at 1 per craft allows 2,
// so the answer is 2. A recipe without inputs gives 0, which craft refuses.
std::int64_t possible_crafts(const world::World& world, ScriptId player, const Recipe& recipe) {
    if (recipe.inputs.empty()) return 0;
    const CraftingContext* c = crafting_context(world);
    const ValueList* bag =
        c && c->inventory ? world::component_values(world, player, *c->inventory) : nullptr;
    if (!bag) return 0;
    // The slots read where the bag keeps them: a menu asks this of every recipe it lists.
    const std::span<const Value> items = field_of(*bag, &InventoryState::items);
    const std::span<const Value> counts = field_of(*bag, &InventoryState::counts);
    // Items and counts are parallel lists, so the shorter length keeps the index valid in both.
    const std::size_t slots = std::min(items.size(), counts.size());
    // Starting from 999 also caps the answer when the bag holds more.
    std::int64_t fewest = chunk;
    for (const auto& [item, per_craft] : recipe.inputs) {
        std::int64_t held = 0;
        for (std::size_t i = 0; i < slots; ++i) {
            const std::string* id = items[i].as_str();
            const std::int64_t* count = counts[i].as_int();
            if (id && count && *id == item) held += *count;
        }
        fewest = std::min(fewest, held / std::max<std::int64_t>(per_craft, 1));
    }
    TOVLEN_ASSERT(fewest <= chunk, "a bag holds the inputs for at most 999 crafts");
    return std::max<std::int64_t>(fewest, 0);
}

// Shared by the script's open, the craft action and station presses; no station means the menu
// opened away from one. Without a crafting context nothing is sent.
void emit_crafting_opened(world::World& world, ScriptId player, std::optional<ScriptId> station) {
    if (const CraftingContext* c = crafting_context(world))
        world::emit_place_event(world, c->opened, record_values(CraftingOpened{player, station}));
}

}  // namespace morva::blocks
