/*
 * Turns a tile map into flat textured quads for a host to draw. The function that takes the sheets
 * does the work: it resolves the map's tilesets, then makes one quad from each draw run that has
 * an image. The other tile functions lead into it, one supplying the world's own sheets, the next
 * also finding a loaded map and the place of one copy. A map file goes through a cache in the
 * holder: it is parsed once per id, and its tile and event sprites are built again when the
 * holder's revision has moved on.
 */
#include "morva/morva-kit-rpg/world/map_sprites.h"

#include "morva/morva-kit-rpg/world/map_files.h"
#include "morva/morva-kit-rpg/world/tile_maps.h"
#include "morva/morva-sprite/grid.h"
#include "morva/morva-tilemap/query.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace morva::kit_rpg {
namespace {

/// A tileset's image and frame size; no image: it draws nothing.
struct Tileset {
    const LoadedImage* image = nullptr;
    sprite::PixelSize frame;
};

Tileset tileset_of(std::span<const dravo::package::StockImage> sheets, const ImageIndex& images,
                   const tilemap::TileMap& map, std::string_view ref) {
    Tileset out;
    const auto image = images.find(ref);
    if (image == images.end()) return out;
    // This points into `images`, so a Tileset must not outlive the index it was resolved from.
    out.image = &image->second;
    // The map's own tile size is the fallback. It stays for a reference without the stock prefix,
    // one without a slash, and one that matches no sheet.
    out.frame = {map.tile_px, map.tile_px};
    constexpr std::string_view stock = "stock:";
    if (!ref.starts_with(stock)) return out;
    const std::string_view rest = ref.substr(stock.size());
    // The first slash splits the reference: `stock:town/walls/old` gives the set `town` and the
    // name `walls/old`.
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return out;
    const std::string_view set = rest.substr(0, slash);
    const std::string_view name = rest.substr(slash + 1);
    for (const dravo::package::StockImage& sheet : sheets) {
        if (sheet.set == set && sheet.name == name) {
            out.frame = {sheet.frame[0], sheet.frame[1]};
            break;
        }
    }
    return out;
}

}  // namespace

std::vector<SpriteInstance> map_tile_sprites(std::span<const dravo::package::StockImage> sheets,
                                             const ImageIndex& images, const tilemap::TileMap& map,
                                             std::array<float, 2> origin) {
    std::vector<Tileset> tilesets;
    tilesets.reserve(map.tileset_refs.size());
    for (const std::string& ref : map.tileset_refs) {
        // A reference without an image still gets an entry, so that `run.tileset` can index this
        // list directly.
        tilesets.push_back(tileset_of(sheets, images, map, ref));
    }
    std::vector<SpriteInstance> out;
    for (const tilemap::TileDraw& run : tilemap::map_draws(map, {origin[0], origin[1]})) {
        if (run.tileset >= tilesets.size() || !tilesets[run.tileset].image) continue;
        const Tileset& tileset = tilesets[run.tileset];
        float height = 0.001f;
        if (run.layer == tilemap::DrawLayer::decor) {
            // Decor is lifted by its number to keep stacked layers from sharing a plane: decor 0
            // lies at 0.0015 and decor 1 at 0.002, over the ground at 0.001.
            height += 0.0005f * static_cast<float>(run.decor + 1);
        }
        const sprite::FrameCell cell =
            sprite::frame_grid({tileset.image->width, tileset.image->height}, tileset.frame,
                               static_cast<std::uint16_t>(run.frame));
        SpriteInstance quad;
        // A quarter turn about x brings the quad's y axis onto the z axis, so it lies flat.
        quad.rotation = {1, 0, 0, 0, 0, -1, 0, 1, 0};
        quad.position = {run.x, height, run.y};
        quad.uv = {cell.uv[0], cell.uv[1], cell.uv[2], cell.uv[3]};
        quad.size = {static_cast<float>(run.run), 1};
        quad.texture = tileset.image->texture;
        // The texture repeats once per tile instead of stretching: a run of 5 tiles is one quad 5
        // wide and 1 deep, with 5 repeats along it.
        quad.repeat = std::array<std::uint32_t, 2>{run.run, 1};
        // Overhead quads keep the ground's height of 0.001, so the group is what sets them apart
        // here, not the height.
        quad.group = run.layer == tilemap::DrawLayer::overhead ? 1 : 0xFFFF;
        out.push_back(quad);
    }
    return out;
}

std::vector<SpriteInstance> map_tile_sprites(const world::World& world, const ImageIndex& images,
                                             const tilemap::TileMap& map,
                                             std::array<float, 2> origin) {
    return map_tile_sprites(world::scene::sprite_sheets(world), images, map, origin);
}

std::vector<SpriteInstance> loaded_map_tile_sprites(const world::World& world,
                                                    const ImageIndex& images, std::string_view id,
                                                    std::uint32_t copy) {
    const TileMaps* maps = world_maps(world);
    if (!maps) return {};
    for (const PlacedMap& placed : maps->maps) {
        if (placed.map.id != id) continue;
        // The copy need not have been built, since its place is only computed from its number.
        return map_tile_sprites(world, images, placed.map,
                                {placed.ox, copy_row_start(placed, copy)});
    }
    return {};
}

void map_file_sprites(const world::World& world, MapSpriteHolder& holder,
                      const dravo::package::SectionFile& file, std::array<float, 2> origin,
                      std::vector<SpriteInstance>& out) {
    FileSprites& cached = holder.files[file.id];
    if (!cached.read) {
        // Set before the parse, so that a file that fails to read is not parsed again on the next
        // call.
        cached.read = true;
        cached.map = parse_kit_map_file(file);
    }
    if (!cached.map) return;
    // The optional tells sprites never built from a map that yields none: an empty list is kept
    // like any other.
    if (!cached.sprites || cached.revision != holder.revision) {
        std::vector<SpriteInstance> sprites = map_tile_sprites(world, holder.images, *cached.map, origin);
        for (SpriteInstance& quad : event_sprite_instances(*cached.map, holder.images, world, origin)) {
            sprites.push_back(quad);
        }
        cached.sprites = std::move(sprites);
        cached.revision = holder.revision;
    }
    // Copied rather than moved, because later calls at the same revision answer from the kept
    // list.
    out.insert(out.end(), cached.sprites->begin(), cached.sprites->end());
}

}  // namespace morva::kit_rpg
