#include "morva/morva-world/replica/snapshot.h"

#include <cmath>

#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/folders/folders.h"

namespace morva::world {

namespace {

// The record of a live entity, read without the id lookups of the public entry.
ComponentRecord record_of(const World& world, ScriptId id, std::span<const KindIndex> kinds) {
    ComponentRecord record;
    // `ComponentRecord` is an ordered map, so the pairs come out ascending by kind whatever the
    // order of the list; a kind listed twice is read once.
    for (KindIndex kind : kinds) {
        if (record.contains(kind)) continue;
        if (auto values = get_component(world, id, kind)) {
            record.emplace_hint(record.end(), kind, std::move(*values));
        }
    }
    return record;
}

}  // namespace

std::optional<ComponentRecord> write_entity(const World& world, ScriptId id,
                                            std::span<const KindIndex> kinds) {
    auto entity = entity_by_id(world, id);
    if (!entity || world.store.has<Disabled>(*entity)) return std::nullopt;
    return record_of(world, id, kinds);
}

ReplicaSnapshot write_snapshot(const World& world) {
    ReplicaSnapshot snapshot;
    snapshot.tick = world.tick;
    const std::vector<KindIndex> kinds = replicated_kinds(world.registry);
    for (const auto& [id, entity] : world.script_ids) {
        if (world.store.has<Disabled>(entity)) continue;
        snapshot.entities.emplace_hint(snapshot.entities.end(), id, record_of(world, id, kinds));
    }
    return snapshot;
}

std::optional<RelevanceRadius> radius_filter_params(const World& world, ScriptId viewer,
                                                    float radius) {
    if (!std::isfinite(radius) || !(radius > 0)) return std::nullopt;
    auto transform = world.registry.known.transform;
    if (!transform) return std::nullopt;
    return RelevanceRadius{viewer, radius, snapshot_interval(world), *transform};
}

}  // namespace morva::world
