/*
 * Once per run, compares the players now inside each zone with the `Occupants` stored on its
 * entity, brings the stored ids and the script-visible `players` up to date, and emits the
 * differences as events. The work goes in a fixed order: gather the zones and their players into
 * the `ZoneScratch` resource, compare and write zone by zone, then emit. Id lists are ascending
 * and free of duplicates throughout, which is what allows the binary searches and the single
 * cursor over the zones in play.
 */
#include "morva/morva-blocks/blocks/zone/live/zone_track.h"

#include <algorithm>
#include <functional>
#include <span>
#include <vector>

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

void set_occupants(world::World& world, ScriptId zone, std::span<const ScriptId> ids) {
    // `greater_equal` finds the first neighbours that do not strictly rise, so both {5, 3} and {3,
    // 5, 5} fail.
    TOVLEN_ASSERT(std::ranges::adjacent_find(ids, std::greater_equal<>()) == ids.end(),
                  "a zone's occupants are ascending, each once");
    const auto entity = world::entity_by_id(world, zone);
    if (!entity) return;
    if (Occupants* held = world.store.get_mut<Occupants>(*entity)) {
        // `ids` must not view this same vector, since assigning a vector from its own range is
        // undefined. `track_zones` passes spans of its scratch lists.
        held->ids.assign(ids.begin(), ids.end());
        return;
    }
    (void)world.store.insert(*entity, Occupants{std::vector<ScriptId>(ids.begin(), ids.end())});
}

void write_zone_players(world::World& world, ScriptId zone, std::span<const ScriptId> ids) {
    const auto kind = world::kind_of(world, &ZoneContext::zone);
    // An entity that still has `Occupants` but no longer has the component gets no record written.
    if (!kind || !world::has_component(world, zone, *kind)) return;
    const ValueList* held = world::component_values(world, zone, *kind);
    if (held) {
        const std::span<const Value> players = field_of(*held, &ZoneRecord::players);
        // A value of another kind, or an entity value that names nobody, matches no id and so
        // forces a rewrite.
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

namespace {

// The lists one tracking run works in, kept between ticks (a world resource): the entities
// that are zones or hold occupants (ascending, each once), the zones in play among them with
// the players inside each, the occupants' room, and the tick's leaves and enters.
struct ZoneScratch {
    std::vector<ScriptId> candidates;
    std::vector<ScriptId> zones;
    std::vector<std::vector<ScriptId>> inside;
    world::scene::PartOccupantsRoom room;
    std::vector<std::pair<ScriptId, ScriptId>> leaves, enters;
};

// The candidates, the zones in play and who is inside each, into the scratch.
void zone_touches(const world::World& world, ZoneScratch& s) {
    const auto kind = world::kind_of(world, &ZoneContext::zone);
    s.candidates.clear();
    if (kind) {
        for (const auto& [id, entity] : world::holders_ascending(world, *kind)) {
            if (world::component_values(world, id, *kind)) s.candidates.push_back(id);
        }
    }
    // Entities that still hold `Occupants` count even when they are no longer zones; otherwise the
    // players last stored there would never get their leave.
    if (const auto* pool = world.store.pool<Occupants>()) {
        for (ecs::Entity e : pool->entities()) {
            if (auto id = world::id_of_entity(world, e)) s.candidates.push_back(*id);
        }
    }
    // The two sources overlap and the pool has its own order: holders {2, 7} and occupants {7, 4}
    // become {2, 4, 7}.
    std::sort(s.candidates.begin(), s.candidates.end());
    s.candidates.erase(std::unique(s.candidates.begin(), s.candidates.end()), s.candidates.end());
    s.zones.clear();
    for (ScriptId id : s.candidates) {
        // A disabled zone remains a candidate but is not in play, so the comparison sees it as
        // empty and its players leave.
        if (kind && world::has_component(world, id, *kind) && !world::is_disabled(world, id)) {
            s.zones.push_back(id);
        }
    }
    // The players inside each zone, on foot or riding a vehicle that touches it; a world
    // without zones reads nothing more.
    if (s.zones.empty()) {
        s.inside.clear();
        return;
    }
    // `inside[i]` has to belong to `zones[i]` and be ascending, because `track_zones` pairs them
    // by position and searches them by halves.
    world::scene::part_occupants_into(world, s.zones, touch_margin, s.room, s.inside);
}

}  // namespace

void track_zones(world::World& world) {
    ZoneScratch& s = world.store.resource_or_insert<ZoneScratch>();
    zone_touches(world, s);
    s.leaves.clear();
    s.enters.clear();
    std::size_t at = 0;
    for (const ScriptId zone : s.candidates) {
        // The zones in play are an ascending subset of the candidates, so one cursor pairs them.
        // With candidates {2, 4, 7} and zones {2, 7}, 2 takes `inside[0]`, 4 gets the empty list
        // and 7 takes `inside[1]`.
        const bool in_play = at < s.zones.size() && s.zones[at] == zone;
        const std::span<const ScriptId> now =
            in_play ? std::span<const ScriptId>(s.inside[at++]) : std::span<const ScriptId>();
        const std::span<const ScriptId> before = occupants_of(world, zone);
        // With {3, 5} before and {5, 8} now, 3 leaves, 8 enters and 5 causes no event.
        for (ScriptId id : before) {
            if (!std::binary_search(now.begin(), now.end(), id)) s.leaves.emplace_back(zone, id);
        }
        for (ScriptId id : now) {
            if (!std::binary_search(before.begin(), before.end(), id))
                s.enters.emplace_back(zone, id);
        }
        // Read before the writes, which may move the occupants.
        const bool changed = !std::ranges::equal(before, now);
        // Runs even when the occupants are unchanged, so a `players` list that differs from them
        // is still brought back in line.
        write_zone_players(world, zone, now);
        if (changed) set_occupants(world, zone, now);
    }
    // Events wait until the lists of all candidates are written. A player who crosses from one
    // zone to another in a single run leaves the first before entering the second, whatever their
    // ids.
    for (const auto& [zone, player] : s.leaves) {
        world::emit_event(world, &ZoneContext::leave, ZonePlayer{zone, player});
    }
    for (const auto& [zone, player] : s.enters) {
        world::emit_event(world, &ZoneContext::enter, ZonePlayer{zone, player});
    }
}

}  // namespace morva::blocks
