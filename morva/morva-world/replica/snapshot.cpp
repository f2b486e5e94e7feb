/*
 * Copies replicated component values out of the world into records, reusing storage as it goes.
 * `write_snapshot` prepares the kind list and the readers once, then has `write_entity_into` fill
 * one record per entity. That in turn reads each kind through `read_kind_values` and places it
 * with `RecordRefill`. One `spare` list travels through all these calls, so its content lasts only
 * until the next read.
 */
#include "morva/morva-world/replica/snapshot.h"

#include <cmath>
#include <iterator>
#include <utility>

#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/folders/folders.h"

namespace morva::world {

// Kinds must be asked in ascending order, as `at_` only moves forward. With old kinds 0, 2 and 5,
// asking for 1 rekeys node 0 to 1; asking for 5 next erases node 2 and returns node 5 with its old
// list.
schema::ValueList& RecordRefill::at(KindIndex kind) {
    while (at_ != record_.end() && at_->first < kind) {
        const auto next = std::next(at_);
        if (next != record_.end() && next->first <= kind) {
            // A later node fits better: this one goes.
            record_.erase(at_);
            at_ = next;
            continue;
        }
        // The last node below `kind`, with none of `kind` behind it, becomes its node.
        auto node = record_.extract(at_);
        // The extracted node is no longer in the map, so `at_` must move on to serve as the
        // insertion hint.
        at_ = next;
        node.key() = kind;
        return record_.insert(at_, std::move(node))->second;
    }
    if (at_ != record_.end() && at_->first == kind) return (at_++)->second;
    return record_.emplace_hint(at_, kind, schema::ValueList{})->second;
}

std::vector<ValueReader> value_readers(const ComponentRegistry& registry) {
    std::vector<ValueReader> out;
    out.reserve(registry.kinds.size());
    for (const ComponentKind& kind : registry.kinds) {
        out.push_back(kind.has_ops() ? engine_value_reader(*kind.ops) : nullptr);
    }
    return out;
}

const schema::ValueList* read_kind_values(const World& world, ScriptId id, KindIndex kind,
                                          std::span<const ValueReader> readers,
                                          schema::ValueList& spare) {
    // A null from the reader means the component is absent; the general path below is not tried.
    if (kind < readers.size() && readers[kind]) {
        return readers[kind](world, id, spare) ? &spare : nullptr;
    }
    if (const schema::ValueList* held = component_values(world, id, kind)) return held;
    auto values = get_component(world, id, kind);
    if (!values) return nullptr;
    spare = std::move(*values);
    return &spare;
}

bool write_entity_into(const World& world, ScriptId id, std::span<const KindIndex> kinds,
                       std::span<const ValueReader> readers, ComponentRecord& record,
                       schema::ValueList& spare) {
    auto entity = entity_by_id(world, id);
    // Leaving before `RecordRefill` exists is what keeps `record` untouched on failure.
    if (!entity || world.store.has<Disabled>(*entity)) return false;
    RecordRefill refill(record);
    for (KindIndex kind : kinds) {
        const schema::ValueList* values = read_kind_values(world, id, kind, readers, spare);
        if (!values) continue;
        if (values == &spare) {
            // The swap hands the kind's old list to `spare`, so the next read can reuse its
            // storage.
            std::swap(refill.at(kind), spare);
        } else {
            // These values still belong to the world, so they are copied, not swapped.
            refill.at(kind) = *values;
        }
    }
    refill.finish();
    return true;
}

ReplicaSnapshot write_snapshot(const World& world) {
    ReplicaSnapshot snapshot;
    snapshot.tick = world.tick;
    const std::vector<KindIndex> kinds = replicated_kinds(world.registry);
    const std::vector<ValueReader> readers = value_readers(world.registry);
    schema::ValueList spare;
    for (const auto& [id, entity] : world.script_ids) {
        if (world.store.has<Disabled>(entity)) continue;
        ComponentRecord record;
        if (!write_entity_into(world, id, kinds, readers, record, spare)) continue;
        // Ids come in ascending order, which makes the end the right hint.
        snapshot.entities.emplace_hint(snapshot.entities.end(), id, std::move(record));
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
