// The change scan of the replication log: one ordered walk over the world's live ids, merged
// with the walk of the last scan. An entity that was not touched costs one step and one stamp
// lookup; only the ids collected here are read and compared by `track_changes`.

#include "morva/morva-world/replica/log.h"

namespace morva::world {

namespace {

// Whether `kinds` are exactly the registry's replicated kinds, ascending.
bool same_replicated_kinds(const ComponentRegistry& registry, const std::vector<KindIndex>& kinds) {
    std::size_t at = 0;
    for (std::size_t k = 0; k < registry.kinds.size(); ++k) {
        if (!registry.kinds[k].replicated) continue;
        if (at == kinds.size() || kinds[at] != k) return false;
        ++at;
    }
    return at == kinds.size();
}

}  // namespace

void scan_world_changes(const ChangeTracker& tracker, const World& world,
                        std::vector<ScannedChange>* collected, std::vector<SeenEntity>& now) {
    const ecs::World& store = world.store;
    now.clear();
    now.reserve(world.script_ids.size());
    auto old = tracker.seen.begin();
    const auto old_end = tracker.seen.end();
    for (const auto& [id, entity] : world.script_ids) {
        if (!store.alive(entity)) continue;
        const SeenEntity entry{id, store.structure_of(entity), entity};
        now.push_back(entry);
        if (!collected) continue;
        for (; old != old_end && old->id < id; ++old) collected->push_back({old->id});  // gone
        if (old == old_end || old->id != id) {
            collected->push_back({id});  // new
            continue;
        }
        const bool same_components = old->identity == entry.identity && old->entity == entity;
        if (!same_components || store.entity_changed_since(entity, tracker.last_scan_tick)) {
            collected->push_back({id, same_components});
        }
        ++old;
    }
    if (collected) {
        for (; old != old_end; ++old) collected->push_back({old->id});
    }
}

bool changed_entities(ChangeTracker& tracker, World& world, std::vector<ScannedChange>& collected) {
    if (world.store.id() != tracker.world_id) return false;
    if (!same_replicated_kinds(world.registry, tracker.kinds)) return false;
    collected.clear();
    scan_world_changes(tracker, world, &collected, tracker.spare_seen);
    tracker.seen.swap(tracker.spare_seen);
    tracker.last_scan_tick = world.store.change_tick();
    world.store.advance_tick();
    return true;
}

}  // namespace morva::world
