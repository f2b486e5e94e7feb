#include "morva/morva-kit-rpg/world/battle_items.h"

#include <array>
#include <optional>

#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {
namespace {

// The inventory's `count` of a world whose rpg block left no context (a game without that
// block, or a world of unbound declarations), found the first time it is asked and kept for the
// world's life: its block list never changes.
struct InventoryCountCall {
    std::optional<world::BlockFunctionHandle> handle;
};

std::optional<world::BlockFunctionHandle> inventory_count(world::World& world) {
    if (const RpgContext* rpg = rpg_context(world)) return rpg->inventory_count;
    const InventoryCountCall* call = world.store.resource<InventoryCountCall>();
    if (!call) {
        world.store.insert_resource(
            InventoryCountCall{world::find_bound_function(world, "inventory", "count")});
        call = world.store.resource<InventoryCountCall>();
    }
    return call->handle;
}

}  // namespace

std::vector<std::pair<std::string, std::int64_t>> battle_items_held(
    const std::vector<rpg::ItemRow>& items, world::World& world, world::ScriptId player) {
    std::vector<std::pair<std::string, std::int64_t>> out;
    const std::optional<world::BlockFunctionHandle> count = inventory_count(world);
    if (!count) return out;
    for (const rpg::ItemRow& item : items) {
        if (!item.battle) continue;
        const std::array<schema::Value, 2> args{schema::Value::entity(player),
                                                schema::Value::string(item.id)};
        const auto answer = world::call_block_function(world, *count, args);
        if (!answer || !*answer) continue;
        const std::int64_t* n = (*answer)->as_int();
        if (n && *n > 0) out.emplace_back(item.id, *n);
    }
    return out;
}

}  // namespace morva::kit_rpg
