#pragma once
// The walk over the entities of the store that hold one typed component, yielding their script
// ids in storage order (entities without a script id are skipped). Every engine kind's ids
// operation drains it and sorts; the sprite player and the vehicle system use it directly.

#include <optional>
#include <span>

#include "morva/morva-world/world.h"

namespace morva::world {

/// One walk over a component type's holders.
struct HolderWalk {
    const World* world = nullptr;
    std::span<const ecs::Entity> entities;
    std::size_t next = 0;
};

/// A walk over the holders of `C`; empty when the store never registered `C` (and asking
/// registers nothing).
template <class C>
HolderWalk holder_walk(const World& world) {
    HolderWalk walk{&world, {}, 0};
    if (const auto* pool = world.store.pool<C>()) walk.entities = pool->entities();
    return walk;
}

/// The next holder's script id, or none when the walk is done.
std::optional<ScriptId> next_query_id(HolderWalk& walk);

}  // namespace morva::world
