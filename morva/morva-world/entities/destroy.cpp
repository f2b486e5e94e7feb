#include "morva/morva-world/entities/destroy.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "lib/base/assert.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::world {

base::Result<void> destroy_entity(World& world, ScriptId id) {
    if (!entity_exists(world, id)) return base::fail("entity {} does not exist", id);
    if (world.being_destroyed.contains(id)) return {};
    if (player_entry(world, id)) {
        return base::fail("cannot destroy a player; players leave by disconnecting");
    }

    // The hooks are copied first: a hook may change the world, the block list included.
    std::vector<std::function<void(World&, ScriptId)>> hooks;
    for (const BlockConfig& config : world.blocks) {
        if (config.descriptor.on_entity_destroyed) {
            hooks.push_back(config.descriptor.on_entity_destroyed);
        }
    }
    world.being_destroyed.insert(id);
    for (const auto& hook : hooks) hook(world, id);
    world.being_destroyed.erase(id);

    auto found = world.script_ids.find(id);
    if (found == world.script_ids.end()) return {};
    ecs::Entity entity = found->second;
    world.script_ids.erase(found);
    const std::size_t erased = world.entity_ids.erase(entity);
    TOVLEN_ASSERT(erased == 1 && world.script_ids.size() == world.entity_ids.size(),
                  "the script id maps stay each other's inverse");
    // Despawning also clears the entity from every kind's pool, so no query reports it.
    if (world.store.alive(entity)) world.store.despawn(entity);
    std::erase_if(world.interaction_prompts, [id](const auto& entry) { return entry.first == id; });
    return {};
}

}  // namespace morva::world
