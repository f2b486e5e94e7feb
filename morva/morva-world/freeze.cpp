#include "morva/morva-world/freeze.h"

#include <algorithm>

#include "lib/base/text.h"
#include "morva/morva-world/engine_components.h"

namespace morva::world {

namespace {

constexpr std::size_t owner_chars = 32;
constexpr std::size_t owner_limit = 16;

}  // namespace

void set_freeze(World& world, ScriptId player, std::string_view owner, bool hold) {
    auto entity = entity_by_id(world, player);
    if (!entity || !world.store.has<Player>(*entity)) return;
    std::string key(base::cut_at_char_limit(owner, owner_chars));
    Freezes freezes;
    if (const Freezes* held = world.store.get<Freezes>(*entity)) freezes = *held;
    std::erase(freezes.owners, key);
    if (hold && freezes.owners.size() < owner_limit) freezes.owners.push_back(std::move(key));
    bool frozen = !freezes.owners.empty();
    world.store.insert(*entity, std::move(freezes));
    world.store.get_mut<Player>(*entity)->frozen = frozen;
}

}  // namespace morva::world
