/*
 * Swaps a changed map into a running world and brings everything built from the old one into line.
 * patch_rpg_map makes its checks first, then runs the other functions in a fixed order: the map is
 * replaced, then bodies, event copies and players are fitted to it. The later steps look up the
 * placed map in the world's TileMaps resource, so they need the replacement done before them.
 * Copies and players are matched by map id, and their copy number picks the rows they stand on.
 */
#include "morva/morva-kit-rpg/world/map_patch.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <set>
#include <vector>

#include "morva/morva-blocks/blocks/maps/maps_records.h"
#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-blocks/blocks/transform/transform_block.h"
#include "morva/morva-kit-rpg/book/event_book.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/world/event_lookups.h"
#include "morva/morva-tilemap/query.h"
#include "morva/morva-tilemap/read.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/entities/destroy.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/kits/kit_engine.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {
namespace {

using schema::Value;

/// The players on the map: (player key, character, its copy number).
struct MapPlayer {
    std::uint32_t key = 0;
    world::ScriptId character = 0;
    std::uint32_t copy = 0;
};

std::vector<MapPlayer> players_on(const world::World& world, std::string_view map) {
    std::vector<MapPlayer> out;
    for (const auto& [key, record] : world.players.records) {
        const auto phase = world::phase_of(world, record.entity);
        // A player whose character has no phase isn't on a map and is left out.
        if (phase && phase->map == map) out.push_back({key, record.entity, phase->slot});
    }
    return out;
}

const PlacedMap* placed_by_id(const world::World& world, std::string_view id) {
    const TileMaps* maps = world_maps(world);
    const auto index = maps ? map_index_of(*maps, id) : std::nullopt;
    // The pointer reaches into the world's own map list, so it sees a replaced map and must not
    // outlive the list.
    return index ? &maps->maps[*index] : nullptr;
}

// Takes a position relative to the map copy's origin, not a world position.
bool blocked_at(const tilemap::TileMap& map, float x, float z) {
    return tilemap::tile_blocked(map, saturated_tile(x), saturated_tile(z));
}

/// The nearest free tile from `start` by a breadth-first walk (up, left, right, down).
std::optional<Tile> nearest_free_tile(const tilemap::TileMap& map, Tile start) {
    const std::int32_t w = static_cast<std::int32_t>(map.width);
    const std::int32_t h = static_cast<std::int32_t>(map.height);
    std::vector<bool> visited(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), false);
    const auto at = [w](Tile t) {
        return static_cast<std::size_t>(t.second) * static_cast<std::size_t>(w) +
               static_cast<std::size_t>(t.first);
    };
    std::deque<Tile> queue{start};
    // The start must lie inside a map that isn't empty, as it indexes the visited list unchecked;
    // the caller clamps it. In a map 5 wide, tile (3, 2) has index 2 * 5 + 3 = 13.
    visited[at(start)] = true;
    // Among free tiles equally many steps away, this order helps decide which is found first.
    constexpr std::array<Tile, 4> steps{Tile{0, -1}, Tile{-1, 0}, Tile{1, 0}, Tile{0, 1}};
    while (!queue.empty()) {
        const Tile tile = queue.front();
        queue.pop_front();
        // The test comes as a tile leaves the queue, so a free start is returned at once. Blocked
        // tiles still pass the walk on to their neighbours, which lets it leave a wall several
        // tiles thick.
        if (!tilemap::tile_blocked(map, tile.first, tile.second)) return tile;
        for (const Tile& step : steps) {
            const Tile next{tile.first + step.first, tile.second + step.second};
            if (next.first < 0 || next.second < 0 || next.first >= w || next.second >= h) continue;
            if (visited[at(next)]) continue;
            // Marking on entry to the queue, not on exit, keeps a tile reached from two sides from
            // being queued twice.
            visited[at(next)] = true;
            queue.push_back(next);
        }
    }
    return std::nullopt;
}

}  // namespace

void replace_map(world::World& world, std::size_t map_index, tilemap::TileMap map) {
    TileMaps* maps = world.store.resource_mut<TileMaps>();
    if (!maps || map_index >= maps->maps.size()) return;
    // Only the map inside the placed entry changes, so its origin and its index stay valid for
    // whatever was built on them.
    maps->maps[map_index].map = std::move(map);
    ++maps->version;
}

void rebuild_solid_bodies(world::World& world, std::size_t map_index) {
    TileMaps* maps = world.store.resource_mut<TileMaps>();
    if (!maps || map_index >= maps->maps.size() || !world.physics) return;
    // Updates are held back while bodies are removed and added, and switched on again once all
    // copies are done.
    world.physics->set_deferred_updates(true);
    for (auto& [key, bodies] : maps->built) {
        if (key.first != map_index) continue;
        for (physics::BodyHandle body : bodies) world.physics->remove_body(body);
        // The new handles must replace the old ones here, or the next rebuild would try to remove
        // bodies already gone. The tiles are read from the stored map, so the replacement has to
        // come first.
        bodies = add_solid_bodies(world, maps->maps[map_index], key.second);
    }
    world.physics->set_deferred_updates(false);
}

std::optional<std::string> sync_event_copies(world::World& world, const tilemap::TileMap& map) {
    const auto map_event = world::kind_of(world, &RpgContext::map_event);
    const auto transform = world::kind_of(world, &RpgContext::transform);
    const PlacedMap* placed = placed_by_id(world, map.id);
    if (!map_event || !transform || !placed) return std::nullopt;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::set<std::string, std::less<>>> owners;
    // The bare lookup creates an empty set, so a player who has no copy yet still gets all of them
    // made below.
    for (const MapPlayer& player : players_on(world, map.id)) owners[{player.key, player.copy}];
    std::vector<world::ScriptId> doomed;
    std::vector<std::pair<world::ScriptId, physics::Vec3>> moves;
    for (world::ScriptId id : map_event_entities(world)) {
        const auto phase = world::phase_of(world, id);
        if (!phase || phase->map != map.id) continue;
        std::optional<schema::ValueList> spare;
        const auto* values = world::component_values_or_copy(world, id, *map_event, spare);
        if (!values) continue;
        const std::string_view event_id = blocks::field_of(*values, &blocks::MapEventRecord::event);
        // An owner known only by its copies is entered too. If the map now has events A and B and
        // an owner holds A and C, C is destroyed and B is made.
        owners[{phase->owner, phase->slot}].emplace(event_id);
        const auto event =
            std::find_if(map.events.begin(), map.events.end(),
                         [&](const tilemap::MapEventDef& e) { return e.id == event_id; });
        if (event == map.events.end()) {
            doomed.push_back(id);
            continue;
        }
        const physics::Vec3 centre = tile_centre(*placed, phase->slot, event->x, event->y);
        const schema::Vec3 at = world::position_of(world, id).value_or(schema::Vec3{});
        // The small tolerance keeps rounding in the stored position from causing needless writes.
        if (std::fabs(at.x - centre.x) > 0.0001f || std::fabs(at.z - centre.z) > 0.0001f) {
            moves.emplace_back(id, centre);
        }
    }
    // Destroying and moving wait until the walk over the entities is finished, so it doesn't
    // change what it is walking.
    for (world::ScriptId id : doomed) (void)world::destroy_entity(world, id);
    for (const auto& [id, centre] : moves) {
        blocks::TransformRecord placed_at;
        placed_at.position = centre;
        world::set_component_at(world, id, *transform, blocks::record_values(placed_at));
    }
    for (const auto& [owner, present] : owners) {
        for (const tilemap::MapEventDef& event : map.events) {
            if (present.contains(event.id)) continue;
            if (auto failed = make_event_copy(world, map, event, owner.first, owner.second)) {
                // The first failure ends the work: copies already destroyed, moved or made stay
                // so, and the remaining ones aren't made.
                return fmt::format("maps/{}.json: {}", map.id, *failed);
            }
        }
    }
    return std::nullopt;
}

void move_players_off_solids(world::World& world, const tilemap::TileMap& map) {
    const PlacedMap* placed = placed_by_id(world, map.id);
    // An empty map would give the clamp below an upper limit of -1 and leave the search no tile to
    // start from.
    if (!placed || map.width == 0 || map.height == 0) return;
    for (const MapPlayer& player : players_on(world, map.id)) {
        const auto at = world::position_of(world, player.character);
        if (!at) continue;
        const float lx = at->x - placed->ox;
        const float lz = at->z - copy_row_start(*placed, player.copy);
        // Just under half a tile, so a player centred on a tile touches that tile alone: at 3.5
        // the corners are at 3.01 and 3.99, both in tile 3. With 0.5 the far corner would fall in
        // tile 4.
        constexpr float half = 0.49f;
        if (!blocked_at(map, lx - half, lz - half) && !blocked_at(map, lx + half, lz - half) &&
            !blocked_at(map, lx - half, lz + half) && !blocked_at(map, lx + half, lz + half)) {
            continue;
        }
        // The search starts at the tile under the player's centre. If only a corner touches a wall
        // and that tile is free, the player is simply centred on it. The clamp brings a player
        // past the edge back inside.
        const Tile start{
            std::clamp(saturated_tile(lx), 0, static_cast<std::int32_t>(map.width) - 1),
            std::clamp(saturated_tile(lz), 0, static_cast<std::int32_t>(map.height) - 1)};
        const auto free = nearest_free_tile(map, start);
        // With every tile blocked there is nowhere to go, and the player stays put.
        if (!free) continue;
        physics::Vec3 target = tile_centre(*placed, player.copy, free->first, free->second);
        target.y = 1;
        world::teleport_player(world, player.character, target);
    }
}

std::optional<std::string> patch_rpg_map(world::World& world, std::string_view folder,
                                         const dravo::package::SectionFile& file) {
    if (folder != "maps") return fmt::format("the RPG kit patches maps, not {}", folder);
    const std::string path = fmt::format("maps/{}.json", file.id);
    auto read = tilemap::parse_map_file(file.id, file.value);
    if (!read) return fmt::format("{} doesn't load", path);
    tilemap::TileMap& map = read->map;
    const TileMaps* maps = world_maps(world);
    const auto index = maps ? map_index_of(*maps, map.id) : std::nullopt;
    // This check and the two after it come before the first change, so a refusal from them leaves
    // the world as it was.
    if (!index) return fmt::format("{} is a new map; a new map restarts the world", path);
    const tilemap::TileMap& loaded = maps->maps[*index].map;
    if (loaded.width != map.width || loaded.height != map.height) {
        return fmt::format("{}: a resize restarts the world", path);
    }
    if (loaded.hub != map.hub) return fmt::format("{}: a hub change restarts the world", path);
    // Must be worked out before the swap: loaded refers to the stored map, which then becomes the
    // new one, and map is moved from.
    const bool collision_changed = loaded.collision != map.collision;
    replace_map(world, *index, std::move(map));
    // The stored book holds the old pages; the next reader compiles the new ones.
    drop_event_book(world);
    if (collision_changed) rebuild_solid_bodies(world, *index);
    mark_all_records_changed(world);
    // A mirror world stops here, with its map and bodies replaced; it makes no event copies and
    // moves no players itself.
    if (world.mirror) return std::nullopt;
    // The map now in place, read from the world: sync and moves work on the new map.
    const tilemap::TileMap& current = world_maps(world)->maps[*index].map;
    // A failure here also skips the move of players below.
    if (auto failed = sync_event_copies(world, current)) return failed;
    move_players_off_solids(world, current);
    return std::nullopt;
}

}  // namespace morva::kit_rpg
