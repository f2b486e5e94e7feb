#include "morva/morva-world/entities.h"

namespace morva::world {

namespace {

const ComponentKind* kind_at(const World& world, KindIndex kind) {
    return kind < world.registry.kinds.size() ? &world.registry.kinds[kind] : nullptr;
}

const Bag* bag_of(const World& world, ScriptId id) {
    auto entity = entity_by_id(world, id);
    return entity ? world.store.get<Bag>(*entity) : nullptr;
}

}  // namespace

std::optional<ValueList> get_component(const World& world, ScriptId id, KindIndex kind) {
    const ComponentKind* entry = kind_at(world, kind);
    if (!entry) return std::nullopt;
    if (entry->has_ops()) return entry->ops->get(world, id);
    const Bag* bag = bag_of(world, id);
    if (!bag) return std::nullopt;
    auto it = bag->kinds.find(kind);
    if (it == bag->kinds.end()) return std::nullopt;
    return it->second;
}

bool has_component(const World& world, ScriptId id, KindIndex kind) {
    const ComponentKind* entry = kind_at(world, kind);
    if (!entry) return false;
    // A table missing a later slot (a defect of its declaration) acts as if nothing were held.
    if (entry->has_ops()) return entry->ops->has && entry->ops->has(world, id);
    const Bag* bag = bag_of(world, id);
    return bag && bag->kinds.contains(kind);
}

void set_component(World& world, ScriptId id, KindIndex kind, ValueList values) {
    auto entity = entity_by_id(world, id);
    const ComponentKind* entry = kind_at(world, kind);
    if (!entity || !entry) return;
    if (entry->has_ops()) {
        if (entry->ops->set) entry->ops->set(world, id, std::move(values));
        return;
    }
    if (Bag* bag = world.store.get_mut<Bag>(*entity)) {
        bag->kinds[kind] = std::move(values);
    } else {
        Bag fresh;
        fresh.kinds.emplace(kind, std::move(values));
        world.store.insert(*entity, std::move(fresh));
    }
    world.store.resource_or_insert<Holders>().kinds[kind].insert(id);
}

void remove_component(World& world, ScriptId id, KindIndex kind) {
    auto entity = entity_by_id(world, id);
    const ComponentKind* entry = kind_at(world, kind);
    if (!entity || !entry) return;
    if (entry->has_ops()) {
        if (entry->ops->remove) entry->ops->remove(world, id);
        return;
    }
    if (const Bag* bag = world.store.get<Bag>(*entity); bag && bag->kinds.contains(kind)) {
        world.store.get_mut<Bag>(*entity)->kinds.erase(kind);
    }
    remove_holder(world, id, kind);
}

void remove_holder(World& world, ScriptId id, KindIndex kind) {
    if (!world.store.has_resource<Holders>()) return;
    Holders* holders = world.store.resource_mut<Holders>();
    if (auto it = holders->kinds.find(kind); it != holders->kinds.end()) it->second.erase(id);
}

std::vector<ScriptId> query_ids(const World& world, std::span<const KindIndex> kinds) {
    const auto kind_count = world.registry.kinds.size();
    auto filter = [&](std::vector<ScriptId> candidates, bool single_kind_shortcut) {
        if (single_kind_shortcut && kinds.size() == 1) return candidates;
        std::vector<ScriptId> out;
        for (ScriptId id : candidates) {
            bool all = true;
            for (KindIndex k : kinds) {
                if (!has_component(world, id, k)) {
                    all = false;
                    break;
                }
            }
            if (all) out.push_back(id);
        }
        return out;
    };

    // Rule 1: the smallest holder set among the listed bag kinds (ties keep the earlier kind).
    static const std::set<ScriptId> no_holders;
    const std::set<ScriptId>* best = nullptr;
    const Holders* holders = world.store.resource<Holders>();
    for (KindIndex k : kinds) {
        if (k >= kind_count || world.registry.kinds[k].has_ops()) continue;
        const std::set<ScriptId>* set = &no_holders;
        if (holders) {
            if (auto it = holders->kinds.find(k); it != holders->kinds.end()) set = &it->second;
        }
        if (!best || set->size() < best->size()) best = set;
    }
    if (best) return filter(std::vector<ScriptId>(best->begin(), best->end()), true);

    // Rule 2: the first listed engine kind's holders.
    for (KindIndex k : kinds) {
        if (k < kind_count && world.registry.kinds[k].has_ops()) {
            const auto& ids = world.registry.kinds[k].ops->ids;
            return filter(ids ? ids(world) : std::vector<ScriptId>{}, true);
        }
    }

    // Rule 3: every live id (an empty list keeps them all; unknown kinds filter all out).
    std::vector<ScriptId> all;
    all.reserve(world.script_ids.size());
    for (const auto& [id, entity] : world.script_ids) all.push_back(id);
    if (kinds.empty()) return all;
    return filter(std::move(all), false);
}

}  // namespace morva::world
