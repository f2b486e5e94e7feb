#pragma once
// Patching a running world with a changed map file: the map is swapped in place (same id, size
// and hub flag) and the compiled event book dropped, the solid-tile bodies of its built copies
// rebuilt when the collision changed, every player's adventure marked changed, and (on the
// server's world) the event copies brought in line with the new events and players standing in
// a new wall moved to the nearest free tile. A refusal's text means the change needs a new
// world.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "dravo/dravo-package/package.h"
#include "morva/morva-kit-rpg/world/tile_maps.h"

namespace morva::kit_rpg {

/// Patches the map of `file` (id, value) into the world; the refusal's text otherwise. On a
/// sync failure the new map and its bodies stay in place and the text is returned.
std::optional<std::string> patch_rpg_map(world::World& world, std::string_view folder,
                                         const dravo::package::SectionFile& file);

/// Puts the map in place of the one at the index (keeping its origin); one more version.
void replace_map(world::World& world, std::size_t map_index, tilemap::TileMap map);

/// Replaces the solid-tile bodies of every built copy of the map with those of its tiles now.
void rebuild_solid_bodies(world::World& world, std::size_t map_index);

/// Destroys copies of events the map no longer has, moves copies to their event's tile and
/// makes the missing copies of every owner on the map; the first failure's text.
std::optional<std::string> sync_event_copies(world::World& world, const tilemap::TileMap& map);

/// Moves each player on the map whose footprint meets a blocked tile to the nearest free one.
void move_players_off_solids(world::World& world, const tilemap::TileMap& map);

}  // namespace morva::kit_rpg
