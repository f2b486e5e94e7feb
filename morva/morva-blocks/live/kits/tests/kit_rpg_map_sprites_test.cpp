// The tile sprites of a loaded map at a copy's place, and a map file's sprites kept until the
// holder's revision moves on.
#include <gtest/gtest.h>

#include "morva/morva-blocks/live/tests/kit_rpg_world.h"
#include "morva/morva-kit-rpg/world/map_sprites.h"

namespace morva::blocks {
namespace {

using testing::json_file;
using testing::RpgWorld;

// The ground layer lists rows from the first on: two tiles side by side in row 0, and in row 1 a
// single tile in the second column. A 0 leaves the cell empty.
const std::string cave =
    R"({"size": [2, 2], "tileset_refs": ["images/t.png"], "layers": {"ground": [1, 1, 0, 1]}})";

TEST(KitRpgMapSprites, LoadedCopiesAndCachedFiles) {
    RpgWorld w({json_file("cave", cave)});
    const kit_rpg::ImageIndex images{{"images/t.png", {3, 64, 64}}};
    const auto* maps = kit_rpg::world_maps(w.world);
    ASSERT_TRUE(maps);
    const kit_rpg::PlacedMap& placed = maps->maps.at(0);
    // Copy 1 lies 2 + 64 = 66 further along z. Row 0's two tiles form one quad centred at x 1.0
    // and z 66 + 0.5, and row 1's tile is at z 67.5, so three tiles give two sprites.
    const auto copy1 = kit_rpg::loaded_map_tile_sprites(w.world, images, "cave", 1);
    ASSERT_EQ(copy1.size(), 2u);
    EXPECT_EQ(copy1[0].position[0], placed.ox + 1.0f);
    EXPECT_EQ(copy1[0].position[2], placed.oz + 66.5f);
    EXPECT_EQ(copy1[1].position[2], placed.oz + 67.5f);
    EXPECT_TRUE(kit_rpg::loaded_map_tile_sprites(w.world, images, "lake", 0).empty());

    kit_rpg::MapSpriteHolder holder;
    std::vector<kit_rpg::SpriteInstance> out;
    // The holder has no images yet, and this empty result is kept as well. Setting images alone
    // changes nothing; the revision must be raised too.
    kit_rpg::map_file_sprites(w.world, holder, json_file("cave", cave), {0, 0}, out);
    EXPECT_TRUE(out.empty());
    holder.images = images;
    kit_rpg::map_file_sprites(w.world, holder, json_file("cave", cave), {0, 0}, out);
    EXPECT_TRUE(out.empty()) << "the sprites were made for this revision";
    ++holder.revision;
    kit_rpg::map_file_sprites(w.world, holder, json_file("cave", cave), {0, 0}, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].texture, 3u);
    // A file whose size can't be read adds nothing and leaves the list as it was.
    kit_rpg::map_file_sprites(w.world, holder, json_file("bad", R"({"size": 1})"), {0, 0}, out);
    EXPECT_EQ(out.size(), 2u);
}

}  // namespace
}  // namespace morva::blocks
