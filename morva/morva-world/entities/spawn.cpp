/*
 * Does what can be refused before it creates anything: the live cap, the fitting of each component
 * and the tick allowance come ahead of the new id. Only then are the entity and its components
 * written, its place worked out from its position, and its parts rebuilt. That order matters,
 * since the place is read back from the `Transform` that the component writes have just stored.
 */
#include "morva/morva-world/entities/spawn.h"

#include "morva/morva-schema/coerce_value.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"

namespace morva::world {

namespace {

/// Gives a new entity the place its position lies in, when the world has bases.
void place_new_entity(World& world, ScriptId id) {
    const Bases* bases = world_bases(world);
    auto phase = phase_kind(world);
    // A mirror world works out no place here, and a Phase given among the spawn's components wins
    // over the one the position would yield.
    if (!bases || world.mirror || !phase || has_component(world, id, *phase)) return;
    auto position = position_of(world, id);
    if (!position) return;
    // A point in no base still gets a Phase, with empty map, owner 0 and slot 0, so the entity
    // belongs to the unowned place instead of having none.
    ValueList values = phase_values("", 0, 0);
    if (auto base = base_at_point(world, *position)) {
        values = phase_values(bases->map, base->owner, base->slot);
    }
    set_component(world, id, *phase, std::move(values));
}

}  // namespace

base::Result<ValueList> check_component_values(const World& world, KindIndex kind,
                                               ValueList values) {
    if (kind >= world.registry.kinds.size()) return base::fail("unknown component id {}", kind);
    const ComponentKind& entry = world.registry.kinds[kind];
    const auto& fields = entry.fields;
    if (values.size() > fields.size()) {
        return base::fail("{} has {} fields, got {} values", entry.name, fields.size(),
                          values.size());
    }
    // Values match fields from the front: with 3 fields and 1 value, fields 1 and 2 take their
    // defaults, which then go through the same fitting as given values.
    for (std::size_t i = values.size(); i < fields.size(); ++i) {
        values.push_back(fields[i].default_value);
    }
    // Fitted where they are held, so that the list keeps its room.
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto value = schema::coerce_value(std::move(values[i]), fields[i].type);
        if (!value) return base::fail("{}.{}: {}", entry.name, fields[i].name, value.error());
        values[i] = std::move(*value);
    }
    return values;
}

base::Result<ScriptId> spawn_with_components(World& world, std::vector<ComponentValues> components,
                                             bool per_tick_limit) {
    if (world.script_ids.size() >= live_entity_limit) {
        return base::fail("cannot spawn: {} live entities is the limit", live_entity_limit);
    }
    for (auto& [kind, values] : components) {
        auto fitted = check_component_values(world, kind, std::move(values));
        if (!fitted) return base::fail("spawn: {}", fitted.error().message());
        values = std::move(*fitted);
    }
    if (per_tick_limit) {
        // The count starts over at the first limited spawn of a new tick, so nothing has to reset
        // it between ticks.
        if (world.spawn_tick != world.tick) {
            world.spawn_tick = world.tick;
            world.spawns_this_tick = 0;
        }
        if (world.spawns_this_tick >= spawns_per_tick_limit) {
            return base::fail("cannot spawn: {} spawns per tick is the limit",
                              spawns_per_tick_limit);
        }
    }
    auto id = allocate_script_id(world);
    if (!id) return base::fail(id.error());
    if (auto spawned = spawn_with_id(world, *id); !spawned) return base::fail(spawned.error());
    // Counted only once the entity exists, so a refused spawn uses up none of the tick's
    // allowance.
    if (per_tick_limit) ++world.spawns_this_tick;
    for (auto& [kind, values] : components) set_component(world, *id, kind, std::move(values));
    place_new_entity(world, *id);
    rebuild_parts(world, *id);
    return *id;
}

base::Result<ScriptId> spawn_entity(World& world, std::vector<ComponentValues> components) {
    return spawn_with_components(world, std::move(components), false);
}

std::optional<schema::Vec3> position_of(const World& world, ScriptId id) {
    auto entity = entity_by_id(world, id);
    const Transform* t = entity ? world.store.get<Transform>(*entity) : nullptr;
    return t ? std::optional(t->position) : std::nullopt;
}

}  // namespace morva::world
