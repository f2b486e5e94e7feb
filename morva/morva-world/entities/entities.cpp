#include "morva/morva-world/entities/entities.h"

#include <boost/container/small_vector.hpp>

#include "morva/morva-world/registry/kind_pools.h"

namespace morva::world {

namespace {

const ComponentKind* kind_at(const World& world, KindIndex kind) {
    return kind < world.registry.kinds.size() ? &world.registry.kinds[kind] : nullptr;
}

bool without_ops(const World& world, KindIndex kind) {
    const ComponentKind* entry = kind_at(world, kind);
    return entry && !entry->has_ops();
}

}  // namespace

const ValueList* component_values(const World& world, ScriptId id, KindIndex kind) {
    return without_ops(world, kind) ? find_kind_values(world, kind, id) : nullptr;
}

const ValueList* component_values_or_copy(const World& world, ScriptId id, KindIndex kind,
                                          std::optional<ValueList>& spare) {
    if (const ValueList* held = component_values(world, id, kind)) return held;
    spare = get_component(world, id, kind);
    return spare ? &*spare : nullptr;
}

ValueList* component_values_mut(World& world, ScriptId id, KindIndex kind) {
    return without_ops(world, kind) ? find_kind_values_mut(world, kind, id) : nullptr;
}

std::optional<ValueList> get_component(const World& world, ScriptId id, KindIndex kind) {
    const ComponentKind* entry = kind_at(world, kind);
    if (!entry) return std::nullopt;
    if (entry->has_ops()) return entry->ops->get(world, id);
    if (const ValueList* values = component_values(world, id, kind)) return *values;
    return std::nullopt;
}

bool has_component(const World& world, ScriptId id, KindIndex kind) {
    const ComponentKind* entry = kind_at(world, kind);
    if (!entry) return false;
    // A table missing a later slot (a defect of its declaration) acts as if nothing were held.
    if (entry->has_ops()) return entry->ops->has && entry->ops->has(world, id);
    return component_values(world, id, kind) != nullptr;
}

void set_component(World& world, ScriptId id, KindIndex kind, ValueList values) {
    const ComponentKind* entry = kind_at(world, kind);
    if (!entry) return;
    if (!entry->has_ops()) {
        put_kind_values(world, kind, id, std::move(values));
    } else if (entry->ops->set && entity_exists(world, id)) {
        entry->ops->set(world, id, std::move(values));
    }
}

void remove_component(World& world, ScriptId id, KindIndex kind) {
    const ComponentKind* entry = kind_at(world, kind);
    if (!entry) return;
    if (!entry->has_ops()) {
        remove_kind_values(world, kind, id);
    } else if (entry->ops->remove && entity_exists(world, id)) {
        entry->ops->remove(world, id);
    }
}

void remove_holder(World& world, ScriptId id, KindIndex kind) {
    if (without_ops(world, kind)) remove_kind_values(world, kind, id);
}

namespace {

// Whether the candidate holds every listed kind; `pools` has the pool of each kind without
// operations (null for the others), index for index with `kinds`.
bool holds_all(const World& world, ScriptId id, ecs::Entity entity,
               std::span<const KindIndex> kinds, std::span<const KindPool* const> pools) {
    // Pools first: they answer by position; operation tables only for what is left.
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (pools[i] && !pools[i]->contains(entity)) return false;
    }
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (!pools[i] && !has_component(world, id, kinds[i])) return false;
    }
    return true;
}

}  // namespace

void query_ids_into(const World& world, std::span<const KindIndex> kinds,
                    std::vector<ScriptId>& out) {
    out.clear();
    const auto kind_count = world.registry.kinds.size();
    auto filter = [&](std::vector<ScriptId> candidates, bool single_kind_shortcut) {
        if (single_kind_shortcut && kinds.size() == 1) return candidates;
        std::vector<ScriptId> kept;
        for (ScriptId id : candidates) {
            bool all = true;
            for (KindIndex k : kinds) {
                if (!has_component(world, id, k)) {
                    all = false;
                    break;
                }
            }
            if (all) kept.push_back(id);
        }
        return kept;
    };

    // Rule 1: the smallest pool among the listed kinds without operations (ties keep the
    // earlier kind) drives, in ascending id order; a listed kind without a pool has no holders.
    boost::container::small_vector<const KindPool*, 4> pools(kinds.size(), nullptr);
    std::optional<std::size_t> driver;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const KindIndex k = kinds[i];
        if (k >= kind_count || world.registry.kinds[k].has_ops()) continue;
        pools[i] = find_kind_pool(world, k);
        if (!pools[i]) return;
        if (!driver || pools[i]->size() < pools[*driver]->size()) driver = i;
    }
    if (driver) {
        const KindPool& lead = *pools[*driver];
        out.reserve(lead.size());
        for (const auto& [id, entity] : holders_ascending(world, kinds[*driver])) {
            if (holds_all(world, id, entity, kinds, pools)) out.push_back(id);
        }
        return;
    }

    // Rule 2: the first listed engine kind's holders.
    for (KindIndex k : kinds) {
        if (k < kind_count && world.registry.kinds[k].has_ops()) {
            const auto& ids = world.registry.kinds[k].ops->ids;
            out = filter(ids ? ids(world) : std::vector<ScriptId>{}, true);
            return;
        }
    }

    // Rule 3: every live id (an empty list keeps them all; unknown kinds filter all out).
    out.reserve(world.script_ids.size());
    for (const auto& [id, entity] : world.script_ids) out.push_back(id);
    if (kinds.empty()) return;
    out = filter(std::move(out), false);
}

std::vector<ScriptId> query_ids(const World& world, std::span<const KindIndex> kinds) {
    std::vector<ScriptId> out;
    query_ids_into(world, kinds, out);
    return out;
}

}  // namespace morva::world
