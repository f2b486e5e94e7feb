#include "morva/morva-blocks/blocks/pickups/node_hits.h"

#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

std::vector<NodeHit> node_hits(std::span<const BlockEvent> events, const NodeHitEvents& which) {
    std::vector<NodeHit> hits;
    for (const BlockEvent& e : events) {
        // Where the node and the tool's name sit in the payload.
        std::size_t node_at = 0;
        std::size_t tool_at = 0;
        if (which.used && which.used(e)) {
            node_at = 2;
            tool_at = 1;
        } else if (which.hit_part && which.hit_part(e)) {
            node_at = 1;
            tool_at = 2;
        } else {
            continue;
        }
        auto player = entity_of(item_at(e.payload, 0));
        auto node = entity_of(item_at(e.payload, node_at));
        if (!player || !node) continue;
        hits.push_back(NodeHit{*player, *node, std::string(text_of(item_at(e.payload, tool_at)))});
    }
    return hits;
}

}  // namespace morva::blocks
