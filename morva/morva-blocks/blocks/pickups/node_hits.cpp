/*
 * Sorts the queued events with the caller's two tests and reduces both payload types to one
 * `NodeHit` form, leaving node state, tool rules and repeated hits to the caller.
 */
#include "morva/morva-blocks/blocks/pickups/node_hits.h"

#include "morva/morva-blocks/blocks/inventory/inventory_state.h"
#include "morva/morva-blocks/blocks/weapons/weapon_records.h"

namespace morva::blocks {

std::vector<NodeHit> node_hits(std::span<const BlockEvent> events, const NodeHitEvents& which) {
    std::vector<NodeHit> hits;
    for (const BlockEvent& e : events) {
        std::optional<ScriptId> player, node;
        std::string tool;
        // An unset test is skipped, since calling an empty `std::function` throws. An event that
        // matches both tests is read as a use.
        if (which.used && which.used(e)) {
            auto used = read_record<ItemUsed>(e.payload);
            player = used.player;
            node = used.target;
            tool = std::move(used.item);
        } else if (which.hit_part && which.hit_part(e)) {
            auto hit = read_record<WeaponHitPart>(e.payload);
            player = hit.player;
            node = hit.part;
            tool = std::move(hit.weapon);
        } else {
            continue;
        }
        if (!player || !node) continue;
        hits.push_back(NodeHit{*player, *node, std::move(tool)});
    }
    return hits;
}

}  // namespace morva::blocks
