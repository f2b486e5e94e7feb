#include "morva/morva-kit-rpg/world/battle_items.h"

#include <array>

#include "morva/morva-kit-rpg/state/rpg_settings.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {

std::vector<std::pair<std::string, std::int64_t>> battle_items_held(
    const std::vector<rpg::ItemRow>& items, world::World& world, world::ScriptId player) {
    std::vector<std::pair<std::string, std::int64_t>> out;
    const RpgContext* rpg = rpg_context(world);
    if (!rpg || !rpg->inventory_count) return out;
    const world::BlockFunctionHandle count = *rpg->inventory_count;
    for (const rpg::ItemRow& item : items) {
        if (!item.battle) continue;
        const std::array<schema::Value, 2> args{schema::Value::entity(player),
                                                schema::Value::string(item.id)};
        const auto answer = world::call_block_function(world, count, args);
        if (!answer || !*answer) continue;
        const std::int64_t* n = (*answer)->as_int();
        if (n && *n > 0) out.emplace_back(item.id, *n);
    }
    return out;
}

}  // namespace morva::kit_rpg
