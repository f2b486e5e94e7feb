#include "morva/morva-world/players/freeze.h"

#include <algorithm>

#include "lib/base/text.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/characters/move_effects_read.h"
#include "morva/morva-world/players/player_mode.h"

namespace morva::world {

bool set_freeze(World& world, ScriptId player, std::string_view owner, bool hold) {
    auto entity = entity_by_id(world, player);
    if (!entity || !world.store.has<Player>(*entity)) return true;
    std::string key(base::cut_at_char_limit(owner, owner_chars));
    const Freezes* held = world.store.get<Freezes>(*entity);
    Freezes freezes;
    if (held) freezes = *held;
    std::erase(freezes.owners, key);
    if (hold) {
        // A 17th owner is refused: its later let-go would otherwise find nothing to release.
        if (freezes.owners.size() >= owner_limit) return false;
        freezes.owners.push_back(std::move(key));
    }
    bool frozen = !freezes.owners.empty();
    if (frozen && (!held || held->owners != freezes.owners)) {
        world.store.insert(*entity, std::move(freezes));
    } else if (!frozen && held) {
        world.store.remove<Freezes>(*entity);
    }
    if (world.store.get<Player>(*entity)->frozen != frozen) {
        world.store.get_mut<Player>(*entity)->frozen = frozen;
    }
    return true;
}

bool is_frozen(const World& world, ScriptId player) {
    auto entity = entity_by_id(world, player);
    if (!entity) return false;
    if (const Player* p = world.store.get<Player>(*entity); p && p->frozen) return true;
    std::uint32_t tick = world.effect_tick ? *world.effect_tick : world.tick;
    for (const MoveEffect& e : active_effects_at(world, player, tick)) {
        if (e.freeze) return true;
    }
    return false;
}

}  // namespace morva::world
