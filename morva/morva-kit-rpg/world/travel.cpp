/*
 * Tells where a player stands on the tile maps and where it may step, and moves it between maps. A
 * character's phase names its map and copy, and with the map's origin these turn a world position
 * into a tile and back. Travel first checks the player, the map, the tile and the supply of free
 * copies, so a refusal on those grounds leaves the world as it was. After that the order matters:
 * old event copies go, the new copy's bodies and the phase are set, missing event copies are made,
 * and the character is moved last.
 */
#include "morva/morva-kit-rpg/world/travel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "morva/morva-blocks/blocks/maps/maps_records.h"
#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-rpg/adventure/facing.h"
#include "morva/morva-tilemap/query.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/entities/destroy.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/kits/kit_engine.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {
namespace {

using schema::Value;

// Private copies are numbered 0 to 127; when all of them are taken on a map, travel to it is
// refused.
constexpr std::uint32_t private_copies = 128;

/// The copy number a player gets on a private map: the one it stands in already, else the
/// lowest no other owned Phase on the map uses.
std::optional<std::uint32_t> free_copy(const world::World& world, world::ScriptId character,
                                       std::string_view map,
                                       const std::optional<world::PhaseInfo>& current,
                                       std::uint32_t player) {
    // Travel within the same private map keeps the copy number, so the player's event copies there
    // still match and are not made a second time.
    if (current && current->map == map && current->owned && current->owner == player) {
        return current->slot;
    }
    std::set<std::uint32_t> taken;
    for (const auto& [id, phase] : world::phase_members(world)) {
        const auto& [place, owner, stage] = phase;
        // The character's own phase is passed over, and an owner of 0 means nobody owns it, so
        // neither uses up a number.
        if (id != character && place == map && owner != 0) taken.insert(stage);
    }
    // With 0, 1 and 3 taken this gives 2. Taking the lowest number reuses copies that players have
    // left, whose bodies `build_map_copy` finds already built.
    for (std::uint32_t c = 0; c < private_copies; ++c) {
        if (!taken.contains(c)) return c;
    }
    return std::nullopt;
}

/// Destroys the player's event copies on the map, in any copy.
void drop_event_copies(world::World& world, std::string_view map, std::uint32_t player) {
    for (const EventPhase& copy : event_phase_list(world, map_event_entities(world))) {
        if (copy.place == map && copy.owner == player) {
            (void)world::destroy_entity(world, copy.entity);
        }
    }
}

/// Makes the player's copy of each event of the map that has none in this copy yet, in the
/// map's event order, so that an arrival cut short completes on the next one.
std::optional<std::string> make_missing_copies(world::World& world, std::size_t map_index,
                                               std::uint32_t player, std::uint32_t copy) {
    const auto kind = world::kind_of(world, &RpgContext::map_event);
    // Without the map event kind there is nothing to copy, which counts as success.
    if (!kind) return std::nullopt;
    // `run_travel` has already found this index in the loaded maps, so neither the resource nor
    // the index is checked again.
    const tilemap::TileMap& map = world_maps(world)->maps[map_index].map;
    std::set<std::string, std::less<>> present;
    for (const EventPhase& entry : event_phase_list(world, map_event_entities(world))) {
        // The copy number has to match as well: an event that stands in another copy of the map
        // does not count as present here.
        if (entry.place != map.id || entry.owner != player || entry.copy != copy) continue;
        std::optional<schema::ValueList> spare;
        if (const auto* values = world::component_values_or_copy(world, entry.entity, *kind, spare))
            present.emplace(blocks::field_of(*values, &blocks::MapEventRecord::event));
    }
    // Spawns never touch `TileMaps`, so the map stays where it is meanwhile.
    for (const tilemap::MapEventDef& event : map.events) {
        if (present.contains(event.id)) continue;
        // The first failure ends the loop, but the copies made so far stay. If `a` of `a`, `b`,
        // `c` was made and `b` failed, the next arrival finds `a` present and goes on with `b`.
        if (auto failed = make_event_copy(world, map, event, player, copy)) return failed;
    }
    return std::nullopt;
}

}  // namespace

float facing_yaw(std::uint8_t facing) {
    constexpr float pi = std::numbers::pi_v<float>;
    switch (facing) {
        case 1:
            return pi;
        case 2:
            return -pi / 2;
        case 3:
            return pi / 2;
        // Facing 0 and any number above 3 both end here.
        default:
            return 0;
    }
}

std::optional<MapTile> player_map_tile(const world::World& world, world::ScriptId character) {
    const TileMaps* maps = world_maps(world);
    const auto phase = world::phase_of(world, character);
    // A character without a phase stands on no map, even if its position happens to fall inside
    // one.
    if (!maps || !phase) return std::nullopt;
    const auto index = map_index_of(*maps, phase->map);
    const auto at = world::position_of(world, character);
    if (!index || !at) return std::nullopt;
    const PlacedMap& placed = maps->maps[*index];
    // Both coordinates are taken relative to the copy's corner, so the same tile has the same
    // numbers in each copy.
    const float lx = at->x - placed.ox;
    const float lz = at->z - copy_row_start(placed, phase->slot);
    MapTile tile{phase->map, saturated_tile(lx), saturated_tile(lz), false};
    // Both axes must lie within 0.01 of the middle. For tile 3 the middle is 3.5, so 3.505 counts
    // as centred and 3.52 does not.
    tile.centred = std::fabs(lx - (static_cast<float>(tile.x) + 0.5f)) < 0.01f &&
                   std::fabs(lz - (static_cast<float>(tile.y) + 0.5f)) < 0.01f;
    return tile;
}

bool tile_walkable(const world::World& world, std::string_view map, std::uint32_t player,
                   std::uint32_t copy, std::int32_t x, std::int32_t y) {
    const TileMaps* maps = world_maps(world);
    const auto index = maps ? map_index_of(*maps, map) : std::nullopt;
    if (!index) return false;
    // The map's own tiles are the same in each copy, so they are tested before any event is looked
    // up.
    if (tilemap::tile_blocked(maps->maps[*index].map, x, y)) return false;
    if (!world::kind_of(world, &RpgContext::map_event)) return true;
    const EventCopyIndex* copies = map_event_query(world);
    // Without the index the answer comes from a list of all map event entities, tested against the
    // same player, copy and tile.
    if (!copies) {
        return !solid_event_on_tile(world, event_phase_list(world, map_event_entities(world)), map,
                                    player, copy, {x, y});
    }
    // Only the player's own copies and the unowned ones can stand in its way (any on a mirror).
    if (world.mirror) return !solid_event_on_tile(world, copies->phases, map, player, copy, {x, y});
    if (solid_event_on_tile(world, copies->unowned, map, player, copy, {x, y})) return false;
    const auto own = copies->by_owner.find(player);
    // A player with no entry has no event copies of its own, and the unowned ones were ruled out
    // above, so the tile is open.
    return own == copies->by_owner.end() ||
           !solid_event_on_tile(world, own->second, map, player, copy, {x, y});
}

GridMovement rpg_grid_movement(const world::World& world) {
    const RpgContext* rpg = rpg_context(world);
    if (!rpg_maps_loaded(world) || !rpg) return {};
    // Any word but `free` means walking on the grid, an unknown one included.
    return GridMovement{rpg->settings.movement != "free",
                        static_cast<float>(rpg->settings.step_seconds)};
}

std::optional<StartSpot> rpg_start_spot(const world::World& world) {
    const RpgContext* rpg = rpg_context(world);
    const TileMaps* maps = world_maps(world);
    if (!rpg || !maps || !map_index_of(*maps, rpg->settings.start_map)) return std::nullopt;
    const RpgSettings& settings = rpg->settings;
    StartSpot spot{settings.start_map, 0, 0, 0};
    // A start tile that is not exactly two numbers leaves the spot at tile (0, 0). The tile is not
    // compared with the map's size here; `run_travel` refuses one that lies off the map.
    if (settings.start_tile.size() == 2) {
        spot.x = static_cast<std::int32_t>(settings.start_tile[0]);
        spot.y = static_cast<std::int32_t>(settings.start_tile[1]);
    }
    // An unknown facing word falls back to 0, which is down.
    spot.facing = rpg::facing_from_word(settings.start_facing).value_or(0);
    return spot;
}

std::optional<std::string> run_travel(world::World& world, std::uint32_t player,
                                      std::string_view map, std::int32_t x, std::int32_t y,
                                      std::uint8_t facing) {
    const auto character = world::player_character_id(world, player);
    if (!character) return fmt::format("travel: no player {}", player);
    const TileMaps* maps = world_maps(world);
    const auto index = maps ? map_index_of(*maps, map) : std::nullopt;
    if (!index) return fmt::format("travel: there is no map \"{}\"", map);
    const PlacedMap& placed = maps->maps[*index];
    const std::uint32_t width = placed.map.width;
    const std::uint32_t height = placed.map.height;
    // Only the bounds are checked, not whether the tile is open. On a map 20 wide, x = 19 is
    // accepted and x = 20 refused.
    if (x < 0 || y < 0 || static_cast<std::uint32_t>(x) >= width ||
        static_cast<std::uint32_t>(y) >= height) {
        return fmt::format("travel: ({}, {}) is off map \"{}\" ({} x {})", x, y, map, width,
                           height);
    }
    const bool hub = placed.map.hub;
    // Read before the phase is replaced, because the choice of a copy and the clean-up both need
    // the map the player is leaving.
    const auto current = world::phase_of(world, *character);
    // A hub has one copy, number 0, shared by all its visitors.
    std::uint32_t copy = 0;
    if (!hub) {
        const auto free = free_copy(world, *character, map, current, player);
        if (!free) return fmt::format("travel: every copy of map \"{}\" is taken", map);
        copy = *free;
    }
    const std::string map_id(map);
    // Event copies are dropped only on a change of map, so coming back later makes them afresh,
    // while travel within a map keeps them.
    if (current && current->map != map_id) drop_event_copies(world, current->map, player);
    // The bodies come before the character, so that there is a floor when it arrives. A copy built
    // earlier costs only a lookup.
    build_map_copy(world, *index, copy);
    // The owner is what marks a private copy as taken when `free_copy` runs for another player; a
    // hub's phase has none.
    world::set_phase(world, *character, map_id,
                     hub ? std::nullopt : std::optional<std::uint32_t>(player), copy);
    // A failure here leaves the phase set but the character not yet moved. Repeating the travel
    // keeps the same copy and makes only the events still missing.
    if (auto failed = make_missing_copies(world, *index, player, copy)) return failed;
    // The map list is not changed by the steps above; read it again all the same.
    const PlacedMap& here = world_maps(world)->maps[*index];
    world::set_heading(world, *character, facing_yaw(facing));
    physics::Vec3 centre = tile_centre(here, copy, x, y);
    // The floor's top is at y = 0, so the character is put 1 m above it, whatever height the
    // tile's centre had.
    centre.y = 1;
    world::teleport_player(world, *character, centre);
    // Sent last, after the phase, the event copies and the position have been set. Travel that
    // fails earlier sends no event.
    if (const RpgContext* rpg = rpg_context(world); rpg && rpg->traveled) {
        world::emit_block_event(
            world, *rpg->traveled,
            blocks::record_values(blocks::MapTraveled{*character, map_id, x, y}));
    }
    return std::nullopt;
}

}  // namespace morva::kit_rpg
