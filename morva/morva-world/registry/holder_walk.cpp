/*
 * Steps a holder walk forward to the next entity that has a script id, leaving the cursor just
 * past it.
 */
#include "morva/morva-world/registry/holder_walk.h"

namespace morva::world {

std::optional<ScriptId> next_query_id(HolderWalk& walk) {
    while (walk.next < walk.entities.size()) {
        ecs::Entity entity = walk.entities[walk.next++];
        if (auto id = id_of_entity(*walk.world, entity)) return id;
    }
    return std::nullopt;
}

}  // namespace morva::world
