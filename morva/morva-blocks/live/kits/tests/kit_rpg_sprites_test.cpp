// The quads that draw a map's events, on a world with the real `Sprite` kind.
#include <gtest/gtest.h>

#include "morva/morva-blocks/live/tests/kit_rpg_world.h"
#include "morva/morva-kit-rpg/world/event_sprites.h"

namespace morva::blocks {
namespace {

using testing::json_file;
using testing::RpgWorld;

const char* const field = R"({"size": [6, 6], "tileset_refs": ["images/t.png"], "events": [
  {"id": "three", "x": 1, "y": 2, "pages": [{"sprite": "images/a.png"},
      {"conditions": {"flag": "x"}, "sprite": "images/b.png"}, {"sprite": "images/c.png"}]},
  {"id": "unknown", "x": 0, "y": 0, "pages": [{"sprite": "images/none.png"}]},
  {"id": "bare", "x": 0, "y": 1, "pages": []},
  {"id": "all", "x": 4, "y": 0, "pages": [{"conditions": {"flag": "x"}, "sprite": "images/b.png"},
      {"conditions": {"flag": "y"}, "sprite": "images/a.png"}]},
  {"id": "empty", "x": 5, "y": 5, "pages": [{"sprite": "images/a.png"},
      {"conditions": {}, "sprite": "images/c.png"}]}]})";

TEST(KitRpgSprites, OneQuadPerDrawableEventInEventOrder) {
    RpgWorld w({json_file("field", field)});
    const kit_rpg::ImageIndex images{{"images/a.png", {3, 32, 32}},
                                     {"images/b.png", {4, 16, 48}},
                                     {"images/c.png", {7, 64, 32}}};
    const tilemap::TileMap& map = kit_rpg::world_maps(w.world)->maps[0].map;
    const auto quads = kit_rpg::event_sprite_instances(map, images, w.world, {10, 20});
    ASSERT_EQ(quads.size(), 3u);
    // "three" draws its third page; "unknown" and "bare" draw nothing; "all" its first page;
    // "empty" its first page (an empty table is a condition).
    EXPECT_EQ(quads[0].texture, 7u);
    EXPECT_EQ(quads[1].texture, 4u);
    EXPECT_EQ(quads[2].texture, 3u);
    const kit_rpg::SpriteInstance& q = quads[0];
    EXPECT_EQ(q.rotation, (std::array<float, 9>{1, 0, 0, 0, 0, -1, 0, 1, 0}));
    EXPECT_EQ(q.uv, (std::array<float, 4>{0, 0, 1, 1}));
    EXPECT_EQ(q.tint, (std::array<float, 4>{1, 1, 1, 1}));
    // The sprite's pixels per unit default to 0, which sizes it with 0.01.
    EXPECT_FLOAT_EQ(q.size[0], 6400);
    EXPECT_FLOAT_EQ(q.size[1], 3200);
    // A centred pivot puts the quad on the tile's centre, just above the ground.
    EXPECT_EQ(q.position, (std::array<float, 3>{11.5f, 0.01f, 22.5f}));
    EXPECT_EQ(q.repeat, std::nullopt);
    EXPECT_EQ(q.setting_a, 0);
    EXPECT_EQ(q.setting_b, 0);

    tilemap::TileMap hub = map;
    hub.hub = true;
    EXPECT_TRUE(kit_rpg::event_sprite_instances(hub, images, w.world, {0, 0}).empty());
}

}  // namespace
}  // namespace morva::blocks
