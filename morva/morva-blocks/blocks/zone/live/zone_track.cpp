#include "morva/morva-blocks/blocks/zone/live/zone_track.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "lib/base/assert.h"
#include "morva/morva-blocks/blocks/zone/occupants.h"
#include "morva/morva-blocks/blocks/zone/zone_records.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/part_occupants.h"

namespace morva::blocks {

namespace {

constexpr float touch_margin = 0.05f;

}  // namespace

std::span<const ScriptId> occupants_of(const world::World& world, ScriptId zone) {
    const auto entity = world::entity_by_id(world, zone);
    if (!entity) return {};
    const Occupants* held = world.store.get<Occupants>(*entity);
    return held ? std::span<const ScriptId>(held->ids) : std::span<const ScriptId>();
}

void set_occupants(world::World& world, ScriptId zone, std::vector<ScriptId> ids) {
    TOVLEN_ASSERT(std::ranges::adjacent_find(ids, std::greater_equal<>()) == ids.end(),
                  "a zone's occupants are ascending, each once");
    const auto entity = world::entity_by_id(world, zone);
    if (!entity) return;
    (void)world.store.insert(*entity, Occupants{std::move(ids)});
}

void write_zone_players(world::World& world, ScriptId zone, const std::vector<ScriptId>& ids) {
    const auto kind = world::kind_of(world, &ZoneContext::zone);
    if (!kind || !world::has_component(world, zone, *kind)) return;
    const ValueList* held = world::component_values(world, zone, *kind);
    if (held) {
        const std::span<const Value> players = field_of(*held, &ZoneRecord::players);
        const auto same = [](const Value& v, ScriptId id) {
            const schema::EntityRef* e = v.as_entity();
            return e && e->id == id;
        };
        if (std::ranges::equal(players, ids, same)) return;
    }
    ZoneRecord record;
    record.players.reserve(ids.size());
    for (ScriptId id : ids) record.players.push_back({id});
    (void)world::set_record(world, zone, *kind, record);
}

std::vector<std::pair<ScriptId, std::vector<ScriptId>>> zone_touches(const world::World& world) {
    const auto kind = world::kind_of(world, &ZoneContext::zone);
    std::set<ScriptId> candidates;
    if (kind) {
        for (const auto& [id, entity] : world::holders_ascending(world, *kind)) {
            if (world::component_values(world, id, *kind)) candidates.insert(id);
        }
    }
    if (const auto* pool = world.store.pool<Occupants>()) {
        for (ecs::Entity e : pool->entities()) {
            if (auto id = world::id_of_entity(world, e)) candidates.insert(*id);
        }
    }
    // A world without zones reads nothing more.
    if (candidates.empty()) return {};
    std::vector<ScriptId> zones;
    for (ScriptId id : candidates) {
        if (kind && world::has_component(world, id, *kind) && !world::is_disabled(world, id)) {
            zones.push_back(id);
        }
    }
    // The players inside each zone, on foot or riding a vehicle that touches it.
    const auto inside = world::scene::part_occupants(world, zones, touch_margin);
    std::map<ScriptId, std::vector<ScriptId>> touched;
    for (std::size_t i = 0; i < zones.size(); ++i) touched[zones[i]] = inside[i];
    std::vector<std::pair<ScriptId, std::vector<ScriptId>>> out;
    for (ScriptId id : candidates) out.emplace_back(id, std::move(touched[id]));
    return out;
}

void track_zones(world::World& world) {
    std::vector<std::pair<ScriptId, ScriptId>> leaves, enters;
    for (auto& [zone, now] : zone_touches(world)) {
        const std::span<const ScriptId> before = occupants_of(world, zone);
        for (ScriptId id : before) {
            if (!std::binary_search(now.begin(), now.end(), id)) leaves.emplace_back(zone, id);
        }
        for (ScriptId id : now) {
            if (!std::binary_search(before.begin(), before.end(), id))
                enters.emplace_back(zone, id);
        }
        write_zone_players(world, zone, now);
        set_occupants(world, zone, std::move(now));
    }
    for (const auto& [zone, player] : leaves) {
        world::emit_event(world, &ZoneContext::leave, ZonePlayer{zone, player});
    }
    for (const auto& [zone, player] : enters) {
        world::emit_event(world, &ZoneContext::enter, ZonePlayer{zone, player});
    }
}

}  // namespace morva::blocks
