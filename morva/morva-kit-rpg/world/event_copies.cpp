/*
 * Spawns the entities that stand for a map's events in one player's copy, and answers where such
 * entities are. `make_event_copy` assembles the components from the shown page and the tile's
 * place in the copy. Readers go through `current_event_phases`, which uses the stored
 * `EventCopyIndex` while `map_event_query` finds it current and otherwise reads the phases from
 * the world without storing them. Only `rebuild_event_copy_index` replaces the stored index.
 */
#include "morva/morva-kit-rpg/world/event_copies.h"

#include "morva/morva-blocks/blocks/maps/maps_records.h"
#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-blocks/blocks/sprites/sprite_records.h"
#include "morva/morva-blocks/blocks/transform/transform_block.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {

using schema::Value;

// Searches from the back, so later pages win: with pages free, conditioned, free, conditioned, the
// third is shown.
const tilemap::EventPage* shown_page(const tilemap::MapEventDef& event) {
    if (event.pages.empty()) return nullptr;
    for (auto it = event.pages.rbegin(); it != event.pages.rend(); ++it) {
        if (it->conditions.is_null()) return &*it;
    }
    return &event.pages.front();
}

// Copies of a map share `ox` and differ in their row start along z. With `ox` 10, tile x 3 has its
// centre at 13.5.
physics::Vec3 tile_centre(const PlacedMap& placed, std::uint32_t copy, std::int32_t x,
                          std::int32_t y) {
    return {placed.ox + static_cast<float>(x) + 0.5f, 0.0f,
            copy_row_start(placed, copy) + static_cast<float>(y) + 0.5f};
}

std::optional<std::size_t> map_index_of(const TileMaps& maps, std::string_view id) {
    for (std::size_t i = 0; i < maps.maps.size(); ++i) {
        if (maps.maps[i].map.id == id) return i;
    }
    return std::nullopt;
}

// No value means either that the copy was spawned or that a needed kind is missing; callers cannot
// tell the two apart from the result.
std::optional<std::string> make_event_copy(world::World& world, const tilemap::TileMap& map,
                                           const tilemap::MapEventDef& event, std::uint32_t player,
                                           std::uint32_t copy) {
    const auto map_event = world::kind_of(world, &RpgContext::map_event);
    const auto phase = world::phase_kind(world);
    const auto transform = world::kind_of(world, &RpgContext::transform);
    if (!map_event || !phase || !transform) return std::nullopt;
    const TileMaps* maps = world_maps(world);
    const auto index = maps ? map_index_of(*maps, map.id) : std::nullopt;
    // A map that is not loaded stands at the origin; only then is it copied.
    std::optional<PlacedMap> fallback;
    if (!index) fallback.emplace(PlacedMap{map, 0, 0});
    const PlacedMap& placed = index ? maps->maps[*index] : *fallback;
    const tilemap::EventPage* page = shown_page(event);
    std::vector<world::ComponentValues> components;
    blocks::TransformRecord at;
    at.position = tile_centre(placed, copy, event.x, event.y);
    components.emplace_back(*transform, blocks::record_values(at));
    components.emplace_back(*phase, world::phase_values(map.id, player, copy));
    components.emplace_back(*map_event, blocks::record_values(blocks::MapEventRecord{
                                            map.id, event.id, page && page->solid, ""}));
    // The sprite is optional twice over: a page without one, or a world without the sprite kind,
    // still gets its event entity, just with no picture.
    if (page && page->sprite) {
        if (const auto sprite = world::kind_of(world, &RpgContext::sprite)) {
            blocks::SpriteRecord shown;
            shown.image = *page->sprite;
            components.emplace_back(*sprite, blocks::record_values(shown));
        }
    }
    auto spawned = world::spawn_entity(world, std::move(components));
    if (!spawned) return spawned.error().to_string();
    return std::nullopt;
}

// Entities without a readable phase are left out, so the result can be shorter than `entities`;
// match records by their `entity`, not by position.
std::vector<EventPhase> event_phase_list(const world::World& world,
                                         std::span<const world::ScriptId> entities) {
    std::vector<EventPhase> out;
    for (world::ScriptId id : entities) {
        auto phase = world::phase_of(world, id);
        if (!phase) continue;
        out.push_back(EventPhase{std::move(phase->map),
                                 phase->owned ? std::optional(phase->owner) : std::nullopt, id,
                                 phase->slot});
    }
    return out;
}

std::vector<world::ScriptId> map_event_entities(const world::World& world) {
    const auto kind = world::kind_of(world, &RpgContext::map_event);
    if (!kind) return {};
    const world::KindIndex kinds[] = {*kind};
    return world::query_ids(world, kinds);
}

namespace {

// The pool of the `MapEvent` values, whose entities are the kind's holders; null for a kind
// with operations or while no value was stored.
const world::KindPool* map_event_pool(const world::World& world, world::KindIndex kind) {
    return world.registry.kinds[kind].has_ops() ? nullptr : world::find_kind_pool(world, kind);
}

// Works on a const index because the two fields are mutable notes on the last check. A null pool
// is noted too, but never satisfies the quick test in `map_event_query`, which needs a pool.
void note_checked(const EventCopyIndex& index, const world::KindPool* pool) {
    index.checked_pool = pool;
    index.checked_version = pool ? pool->holders_version() : 0;
}

}  // namespace

// Tries the cheapest proof first: the same pool at the same holder version. If that fails, the
// holders are queried and compared in order with the indexed ids; when they match, the new version
// is noted so that the next call is quick again. Only who holds `MapEvent` is compared, not the
// `Phase` values recorded for them.
const EventCopyIndex* map_event_query(const world::World& world) {
    const auto* index = world.store.resource<EventCopyIndex>();
    const auto kind = world::kind_of(world, &RpgContext::map_event);
    if (!index || !kind) return nullptr;
    const world::KindPool* pool = map_event_pool(world, *kind);
    if (pool && index->checked_pool == pool && index->checked_version == pool->holders_version())
        return index;
    // A kind without operations whose values were never stored has no holders: answered here,
    // a world without event copies asks no query (and allocates nothing) each tick.
    if (!pool && !world.registry.kinds[*kind].has_ops())
        return index->entities.empty() ? index : nullptr;
    if (index->entities != map_event_entities(world)) return nullptr;
    note_checked(*index, pool);
    return index;
}

// Each record is copied into its groups, so a change to one list does not reach the others. The
// holders are noted as checked before the index moves into the store, and the result refers to the
// stored one, not the local.
const EventCopyIndex& rebuild_event_copy_index(world::World& world) {
    EventCopyIndex index;
    index.entities = map_event_entities(world);
    index.phases = event_phase_list(world, index.entities);
    for (const EventPhase& phase : index.phases) {
        if (phase.owner) {
            index.owned.push_back(phase);
            index.by_owner[*phase.owner].push_back(phase);
        } else {
            index.unowned.push_back(phase);
        }
    }
    if (const auto kind = world::kind_of(world, &RpgContext::map_event))
        note_checked(index, map_event_pool(world, *kind));
    world.store.insert_resource(std::move(index));
    return *world.store.resource<EventCopyIndex>();
}

// The world is const here, so a stale index is passed over rather than rebuilt, and each call pays
// for a fresh read until `rebuild_event_copy_index` runs.
std::vector<EventPhase> current_event_phases(const world::World& world) {
    if (const EventCopyIndex* index = map_event_query(world)) return index->phases;
    return event_phase_list(world, map_event_entities(world));
}

// The loaded test has to come before `world_maps` is dereferenced below. A player without a phase,
// or on a map that is not among the loaded ones, builds nothing.
void build_local_map_copy(world::World& world) {
    if (!world.local_player || !rpg_maps_loaded(world)) return;
    const auto phase = world::phase_of(world, *world.local_player);
    if (!phase) return;
    if (const auto index = map_index_of(*world_maps(world), phase->map)) {
        build_map_copy(world, *index, phase->slot);
    }
}

}  // namespace morva::kit_rpg
