// The change scan of the replication log: one ordered walk over the world's live ids, merged
// with the walk of the last scan. An entity that was not touched costs one step and one stamp
// lookup; only the ids collected here are read and compared by `track_changes`.

#include "morva/morva-world/replica/log.h"

namespace morva::world {

std::vector<SeenEntity> scan_world_changes(const ChangeTracker& tracker, const World& world,
                                           std::vector<ScannedChange>* collected) {
    const ecs::World& store = world.store;
    std::vector<SeenEntity> now;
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
    return now;
}

std::optional<std::vector<ScannedChange>> changed_entities(ChangeTracker& tracker, World& world) {
    if (world.store.id() != tracker.world_id) return std::nullopt;
    if (replicated_kinds(world.registry) != tracker.kinds) return std::nullopt;
    std::vector<ScannedChange> collected;
    tracker.seen = scan_world_changes(tracker, world, &collected);
    tracker.last_scan_tick = world.store.change_tick();
    world.store.advance_tick();
    return collected;
}

}  // namespace morva::world
