#include "morva/morva-blocks/blocks/respawn/live/respawn_record.h"

#include <algorithm>

#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

std::optional<RespawnRecord> respawn_of(const world::World& world, ScriptId player) {
    return world::record<RespawnRecord>(world, player, &RespawnContext::respawn);
}

void write_respawn(world::World& world, ScriptId player, const RespawnRecord& record) {
    const auto kind = world::kind_of(world, &RespawnContext::respawn);
    if (!kind) return;
    if (respawn_of(world, player) == record) return;
    (void)world::set_record(world, player, *kind, record);
}

std::vector<CheckpointEntry> checkpoint_entries(const world::World& world) {
    std::vector<CheckpointEntry> out;
    checkpoint_entries_into(world, out);
    return out;
}

void checkpoint_entries_into(const world::World& world, std::vector<CheckpointEntry>& out) {
    out.clear();
    const auto kind = world::kind_of(world, &RespawnContext::checkpoint);
    if (!kind) return;
    for (const auto& [id, entity] : world::holders_ascending(world, *kind)) {
        // A leftover entry of a holder that lost the component has no values.
        if (auto entry = checkpoint_entry(world::component_values(world, id, *kind), id)) {
            out.push_back(*entry);
        }
    }
    // Entities are unique, so the order is total and a plain sort (which takes no room of its
    // own, unlike a stable one) gives the one order.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.order != b.order ? a.order < b.order : a.entity < b.entity;
    });
}

RespawnScratch& respawn_scratch(world::World& world) {
    return world.store.resource_or_insert<RespawnScratch>();
}

}  // namespace morva::blocks
