/*
 * Picks out the acting players by comparing block and event names, in one pass; a player who acted
 * twice in the tick is listed twice.
 */
#include "morva/morva-blocks/blocks/lobby/lobby_reads.h"

#include "morva/morva-blocks/config_reads.h"

namespace morva::blocks {

std::vector<ScriptId> lobby_activity_ids(std::span<const BlockEvent> events) {
    std::vector<ScriptId> ids;
    for (const BlockEvent& e : events) {
        const bool acted = e.block == "actions" || (e.block == "lobby" && e.event == "Voted") ||
                           e.event == "SpectateStep";
        if (!acted) continue;
        if (auto id = entity_of(item_at(e.payload, 0))) ids.push_back(*id);
    }
    return ids;
}

}  // namespace morva::blocks
