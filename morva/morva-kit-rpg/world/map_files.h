#pragma once
// Map files as the kit reads them outside a world: a file parsed into its map (or nothing when
// it does not read) and the images a map file needs drawn: its tilesets, then on a private map
// the picture each event shows first.

#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-package/package.h"
#include "morva/morva-tilemap/tile_map.h"

namespace morva::kit_rpg {

/// The file's map; nothing when the reader refuses it (its warnings are dropped).
std::optional<tilemap::TileMap> parse_kit_map_file(const dravo::package::SectionFile& file);

/// The tileset references in order, then on a map that is no hub one picture per event: the
/// sprite of its last page without conditions, or of its first page when every page has them.
std::vector<std::string> map_image_refs(const dravo::package::SectionFile& file);

}  // namespace morva::kit_rpg
