/*
 * Finds the event copies that matter to one player: those it owns, the one on a given tile, and
 * whether a solid one bars a step. Copies arrive as EventPhase records giving map, copy number,
 * owner and entity; texts and flags are then read from the entity's map event component and its
 * tile from its position. event_prompt_at chains the steps, from the player's character to its
 * map, its own records and the copy on the tile. The world is only read, and whatever is absent on
 * the way gives an empty result or a skipped record.
 */
#include "morva/morva-kit-rpg/world/event_lookups.h"

#include <cmath>
#include <limits>

#include "morva/morva-blocks/blocks/maps/maps_records.h"
#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {
namespace {

/// The map the copy stands on, when it is loaded under the copy's place.
const PlacedMap* placed_of(const world::World& world, const EventPhase& copy) {
    const TileMaps* maps = world_maps(world);
    if (!maps) return nullptr;
    const auto index = map_index_of(*maps, copy.place);
    // A world without a map list and a place that isn't in the list both end as null, so callers
    // have one case to test.
    return index ? &maps->maps[*index] : nullptr;
}

}  // namespace

// Floors rather than truncates: -0.2 becomes -1, so a point just outside the map's edge isn't
// taken for tile 0. The range is tested before the cast because casting a float that doesn't fit
// is undefined.
std::int32_t saturated_tile(float v) {
    if (std::isnan(v)) return 0;
    const float f = std::floor(v);
    if (f <= static_cast<float>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    // The largest 32-bit integer rounds up to 2147483648 as a float, so >= also catches that first
    // value the cast couldn't hold.
    if (f >= static_cast<float>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(f);
}

std::vector<EventPhase> own_event_copies(const world::World& world,
                                         std::span<const EventPhase> copies, std::uint32_t player) {
    std::vector<EventPhase> out;
    for (const EventPhase& copy : copies) {
        // An unowned copy is left out even on a mirror world, which drops only the comparison with
        // the player.
        if (copy.owner && (world.mirror || *copy.owner == player)) out.push_back(copy);
    }
    return out;
}

PhaseRecords own_event_phases(const world::World& world, std::uint32_t player) {
    const EventCopyIndex* index = map_event_query(world);
    if (!index) {
        // With no index, the records are read and filtered on the spot; the temporary vector moves
        // into the result, which then owns what it shows.
        return PhaseRecords(
            own_event_copies(world, event_phase_list(world, map_event_entities(world)), player));
    }
    if (world.mirror) return PhaseRecords(std::span<const EventPhase>(index->owned));
    const auto found = index->by_owner.find(player);
    if (found == index->by_owner.end()) return PhaseRecords(std::span<const EventPhase>{});
    return PhaseRecords(std::span<const EventPhase>(found->second));
}

std::optional<std::pair<std::string, world::ScriptId>> event_copy_at(
    const world::World& world, std::string_view place, std::span<const EventPhase> copies,
    Tile tile) {
    const auto kind = world::kind_of(world, &RpgContext::map_event);
    // Every copy looked at stands on `place`, so one map lookup serves them all.
    std::optional<const PlacedMap*> placed_here;
    for (const EventPhase& copy : copies) {
        if (copy.place != place) continue;
        // An empty optional means not looked up yet, while a held null means the map isn't loaded;
        // both answers are kept, so the lookup runs at most once.
        if (!placed_here) placed_here = placed_of(world, copy);
        const PlacedMap* placed = *placed_here;
        if (!placed) continue;
        const auto at = world::position_of(world, copy.entity);
        if (!at) continue;
        // The tile is counted from the start of the copy's own rows, so one event has the same
        // tile in each copy of the map. With the origin at x 100, a copy at x 103.5 is in column
        // 3.
        const Tile here{saturated_tile(at->x - placed->ox),
                        saturated_tile(at->z - copy_row_start(*placed, copy.copy))};
        if (here != tile || !kind) continue;
        std::optional<schema::ValueList> spare;
        const auto* values = world::component_values_or_copy(world, copy.entity, *kind, spare);
        if (!values) continue;
        // The text is made into a string of its own because the values it is read from may live in
        // the local spare.
        return std::pair{std::string(blocks::field_of(*values, &blocks::MapEventRecord::event)),
                         copy.entity};
    }
    return std::nullopt;
}

std::vector<std::tuple<std::string, world::ScriptId, std::string>> component_texts(
    std::span<const world::ScriptId> entities, const world::World& world, world::KindIndex kind) {
    std::vector<std::tuple<std::string, world::ScriptId, std::string>> out;
    out.reserve(entities.size());
    for (world::ScriptId id : entities) {
        std::optional<schema::ValueList> spare;
        const auto* values = world::component_values_or_copy(world, id, kind, spare);
        // An entity without the component is left out, so the result can be shorter than the
        // input; the entity id in each entry says which one it belongs to.
        if (!values) continue;
        out.emplace_back(std::string(blocks::field_of(*values, &blocks::MapEventRecord::map)), id,
                         std::string(blocks::field_of(*values, &blocks::MapEventRecord::event)));
    }
    return out;
}

std::vector<std::tuple<std::string, world::ScriptId, std::string>> event_copy_list(
    const world::World& world, std::span<const EventPhase> copies) {
    const auto kind = world::kind_of(world, &RpgContext::map_event);
    if (!kind) return {};
    std::vector<world::ScriptId> entities;
    entities.reserve(copies.size());
    for (const EventPhase& copy : copies) entities.push_back(copy.entity);
    return component_texts(entities, world, *kind);
}

std::optional<std::pair<std::string, std::string>> event_prompt_at(const world::World& world,
                                                                   std::uint32_t player,
                                                                   Tile tile) {
    auto character = world::player_character_id(world, player);
    // A mirror world may have no character recorded for this player; its local player then stands
    // in.
    if (!character && world.mirror) character = world.local_player;
    if (!character) return std::nullopt;
    const auto phase = world::phase_of(world, *character);
    const auto kind = world::kind_of(world, &RpgContext::map_event);
    if (!phase || !kind) return std::nullopt;
    // The records may be a view into this object's own vector, so it needs a name that lives
    // through the lookup.
    const PhaseRecords own = own_event_phases(world, player);
    const auto found = event_copy_at(world, phase->map, own.records(), tile);
    if (!found) return std::nullopt;
    std::optional<schema::ValueList> spare;
    const auto* values = world::component_values_or_copy(world, found->second, *kind, spare);
    if (!values) return std::nullopt;
    const std::string_view prompt = blocks::field_of(*values, &blocks::MapEventRecord::prompt);
    // The first copy found on the tile decides: when its prompt is empty, no other copy on that
    // tile is tried.
    if (prompt.empty()) return std::nullopt;
    return std::pair{found->first, std::string(prompt)};
}

bool solid_event_on_tile(const world::World& world, std::span<const EventPhase> copies,
                         std::string_view map, std::uint32_t player, std::uint32_t copy,
                         Tile tile) {
    const auto kind = world::kind_of(world, &RpgContext::map_event);
    if (!kind) return false;
    for (const EventPhase& entry : copies) {
        if (entry.place != map || entry.copy != copy) continue;
        // Unlike the own-copy lookups, this lets unowned copies through, since they stand in every
        // player's way.
        if (entry.owner && *entry.owner != player && !world.mirror) continue;
        const PlacedMap* placed = placed_of(world, entry);
        if (!placed) continue;
        std::optional<schema::ValueList> spare;
        const auto* values = world::component_values_or_copy(world, entry.entity, *kind, spare);
        if (!values || !blocks::field_of(*values, &blocks::MapEventRecord::solid)) continue;
        const auto at = world::position_of(world, entry.entity);
        if (!at) continue;
        const physics::Vec3 centre = tile_centre(*placed, copy, tile.first, tile.second);
        // The test is by distance, not by the copy's tile, so a copy between two tiles bars both:
        // at x 11.2 it is 0.7 from centre 10.5 and 0.3 from 11.5. A copy centred on the next tile
        // is exactly 1 away and doesn't count.
        if (std::fabs(at->x - centre.x) < 1 && std::fabs(at->z - centre.z) < 1) return true;
    }
    return false;
}

}  // namespace morva::kit_rpg
