/*
 * Builds a small map from JSON and checks the sprites made from its tiles: how runs merge, which
 * texture part they show and how high each layer lies.
 */
#include "morva/morva-kit-rpg/world/map_sprites.h"

#include <gtest/gtest.h>

#include "dravo/dravo-package/values/data_text.h"
#include "morva/morva-kit-rpg/world/map_files.h"

namespace morva::kit_rpg {
namespace {

tilemap::TileMap map_of(const std::string& json) {
    auto value = dravo::package::parse_json_value("m.json", json);
    EXPECT_TRUE(value) << json;
    auto map = parse_kit_map_file({"cave", value ? *value : dravo::package::DataValue()});
    EXPECT_TRUE(map) << json;
    return map.value_or(tilemap::TileMap{});
}

TEST(MapSprites, OneSpritePerRunAtItsLayersHeight) {
    // Tileset 0 is loaded (128 x 64 px, 32 px tiles); tileset 1 (stock) takes the sheet's 64 px
    // frames; tileset 2 has no image, so its tile in decor layer 3 draws nothing.
    const tilemap::TileMap map = map_of(R"({"size": [6, 2], "tile_px": 32,
        "tileset_refs": ["images/t.png", "stock:tiles/grass", "images/none.png"],
        "layers": {"ground": [2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0],
                   "decor": [[0, 0, 0, 0, 0, 0, 4097, 0, 0, 0, 0, 0], [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
                             [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
                             [0, 0, 0, 0, 0, 0, 0, 8193, 4097, 0, 0, 0]],
                   "overhead": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3]}})");
    const ImageIndex images{{"images/t.png", {7, 128, 64}}, {"stock:tiles/grass", {9, 128, 128}}};
    dravo::package::StockImage grass;
    grass.set = "tiles";
    grass.name = "grass";
    grass.frame = {64, 64};
    const std::vector<dravo::package::StockImage> sheets{grass};
    const auto sprites = map_tile_sprites(sheets, images, map, {10, 20});
    // Five equal ground tiles merge into one sprite, two decor tiles and one overhead tile give
    // one each, and the tile without an image gives none.
    ASSERT_EQ(sprites.size(), 4u);

    // The run is five tiles wide from x 10, so its centre is 10 + 2.5, and half a tile gives 20.5.
    EXPECT_EQ(sprites[0].position, (std::array<float, 3>{12.5f, 0.001f, 20.5f}));
    EXPECT_EQ(sprites[0].size, (std::array<float, 2>{5, 1}));
    EXPECT_EQ(sprites[0].repeat, (std::array<std::uint32_t, 2>{5, 1}));
    EXPECT_EQ(sprites[0].texture, 7u);
    // Tile value 2 is the second tile of tileset 0: 32 / 128 to 64 / 128 across, and 0 to 32 / 64
    // down.
    EXPECT_EQ(sprites[0].uv, (std::array<float, 4>{0.25f, 0, 0.5f, 0.5f}));
    EXPECT_EQ(sprites[0].group, 0xFFFF);
    EXPECT_EQ(sprites[0].rotation, (std::array<float, 9>{1, 0, 0, 0, 0, -1, 0, 1, 0}));

    // Value 4097 is 4096 + 1, the first tile of tileset 1. Cell 6 of a map six wide is column 0,
    // row 1.
    EXPECT_EQ(sprites[1].position, (std::array<float, 3>{10.5f, 0.0015f, 21.5f}));
    EXPECT_EQ(sprites[1].texture, 9u);
    EXPECT_EQ(sprites[1].uv, (std::array<float, 4>{0, 0, 0.5f, 0.5f}));

    // Each decor layer lies 0.0005 above the one before: 0.0015 for the first, 0.003 for the
    // fourth.
    EXPECT_EQ(sprites[2].position, (std::array<float, 3>{12.5f, 0.003f, 21.5f}));
    EXPECT_EQ(sprites[2].group, 0xFFFF);

    // The overhead tile has the ground's height; its group, 1 instead of 0xFFFF, sets it apart.
    EXPECT_EQ(sprites[3].position, (std::array<float, 3>{15.5f, 0.001f, 21.5f}));
    EXPECT_EQ(sprites[3].group, 1);
    EXPECT_TRUE(map_tile_sprites(sheets, {}, map, {0, 0}).empty());
}

}  // namespace
}  // namespace morva::kit_rpg
