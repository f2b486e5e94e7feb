#pragma once
// The generic kind operations, instantiated once per typed component: each engine kind's
// operation table is these templates with its component type and its two conversions.
// Every operation takes a script id and maps it itself; a mapping whose entity is no longer
// alive reads as absent and is never written.

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "morva/morva-world/registry/holder_walk.h"
#include "morva/morva-world/world.h"

namespace morva::world::generic {

/// The live store entity of a script id.
inline std::optional<ecs::Entity> live_entity(const World& world, ScriptId id) {
    auto entity = entity_by_id(world, id);
    if (!entity || !world.store.alive(*entity)) return std::nullopt;
    return entity;
}

template <class C, ValueList (*to_values)(const C&)>
std::optional<ValueList> kind_get(const World& world, ScriptId id) {
    auto entity = live_entity(world, id);
    if (!entity) return std::nullopt;
    const C* component = world.store.get<C>(*entity);
    if (!component) return std::nullopt;
    return to_values(*component);
}

/// `kind_get` written over `out` by a conversion that assigns in place; false (and `out`
/// untouched) for an unmapped id or an entity without the component.
template <class C, void (*into)(const C&, ValueList&)>
bool kind_get_into(const World& world, ScriptId id, ValueList& out) {
    auto entity = live_entity(world, id);
    if (!entity) return false;
    const C* component = world.store.get<C>(*entity);
    if (!component) return false;
    into(*component, out);
    return true;
}

template <class C>
bool kind_has(const World& world, ScriptId id) {
    auto entity = live_entity(world, id);
    return entity && world.store.has<C>(*entity);
}

/// The script ids of every holder of `C`, ascending; a fresh copy.
template <class C>
std::vector<ScriptId> kind_ids(const World& world) {
    std::vector<ScriptId> ids;
    HolderWalk walk = holder_walk<C>(world);
    while (auto id = next_query_id(walk)) ids.push_back(*id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

template <class C, C (*from_values)(const ValueList&)>
void kind_set(World& world, ScriptId id, ValueList values) {
    auto entity = live_entity(world, id);
    if (!entity) return;
    world.store.insert(*entity, from_values(values));
}

template <class C>
void kind_remove(World& world, ScriptId id) {
    auto entity = live_entity(world, id);
    if (!entity) return;
    world.store.remove<C>(*entity);
}

template <class C, ValueList (*to_values)(const C&)>
std::optional<ValueList> kind_with_field(const World& world, ScriptId id, std::size_t field,
                                         Value value) {
    auto values = kind_get<C, to_values>(world, id);
    if (!values) return std::nullopt;
    if (field < values->size()) (*values)[field] = std::move(value);
    return values;
}

/// The whole table of one kind.
template <class C, ValueList (*to_values)(const C&), C (*from_values)(const ValueList&)>
blocks::KindOps kind_ops() {
    return blocks::KindOps{
        &kind_get<C, to_values>,   &kind_has<C>,    &kind_ids<C>,
        &kind_set<C, from_values>, &kind_remove<C>, &kind_with_field<C, to_values>,
    };
}

}  // namespace morva::world::generic
