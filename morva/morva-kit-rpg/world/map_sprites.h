#pragma once
// The flat sprites that draw a map's tiles for a host that draws maps: one per run of equal
// tiles of the ground, each decor layer and the overhead layer, lying just above the ground;
// those of a map the world has loaded, at one copy's place; and a map file's tiles and event
// pictures, kept per file until the host's revision moves on.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/package.h"
#include "dravo/dravo-package/media/stock_images.h"
#include "morva/morva-kit-rpg/world/event_sprites.h"

namespace morva::kit_rpg {

/// The tile sprites of a map at `origin` (x, z); a tileset whose reference the image table
/// lacks draws nothing. A `stock:<set>/<name>` reference of one of `sheets` takes that sheet's
/// frame size, any other the map's `tile_px`.
std::vector<SpriteInstance> map_tile_sprites(std::span<const dravo::package::StockImage> sheets,
                                             const ImageIndex& images, const tilemap::TileMap& map,
                                             std::array<float, 2> origin);

/// The same with the world's sprite sheets.
std::vector<SpriteInstance> map_tile_sprites(const world::World& world, const ImageIndex& images,
                                             const tilemap::TileMap& map,
                                             std::array<float, 2> origin);

/// The tile sprites of the loaded map with the id at copy `copy`'s place; none without it.
std::vector<SpriteInstance> loaded_map_tile_sprites(const world::World& world,
                                                    const ImageIndex& images, std::string_view id,
                                                    std::uint32_t copy);

/// One map file's parse and sprites, made for a revision of the holder.
struct FileSprites {
    bool read = false;
    std::optional<tilemap::TileMap> map;
    std::uint32_t revision = 0;
    std::optional<std::vector<SpriteInstance>> sprites;
};

/// What a host that draws map files keeps: its images, its revision (moved on when they
/// change) and each file's sprites by id.
struct MapSpriteHolder {
    ImageIndex images;
    std::uint32_t revision = 0;
    std::map<std::string, FileSprites, std::less<>> files;
};

/// Appends the file's tile and event sprites at `origin`; nothing for a file that does not read.
void map_file_sprites(const world::World& world, MapSpriteHolder& holder,
                      const dravo::package::SectionFile& file, std::array<float, 2> origin,
                      std::vector<SpriteInstance>& out);

}  // namespace morva::kit_rpg
