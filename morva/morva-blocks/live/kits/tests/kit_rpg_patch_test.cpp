// Patching a running rpg world with changed map files: refusals, the collision rebuild, the
// event copies brought in line, players moved off new walls, and the mirror world's share.
#include <gtest/gtest.h>

#include "morva/morva-blocks/live/tests/kit_rpg_world.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/world/map_patch.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-world/entities/spawn.h"

namespace morva::blocks {
namespace {

using testing::json_file;
using testing::RpgWorld;

/// A 4 x 4 map with the given collision cells, hub flag and events text.
std::string cave(const std::string& collision, const std::string& events, bool hub = false,
                 const char* size = "[4, 4]") {
    // The texts are pasted in unchecked, so an empty events text gives an empty list, and a caller
    // that changes the size must pass a matching number of cells.
    return std::string(R"({"size": )") + size + R"(, "tileset_refs": ["images/t.png"], "hub": )" +
           (hub ? "true" : "false") + R"(, "collision": [)" + collision + R"(], "events": [)" +
           events + "]}";
}

// Cells go row by row from the top: tile (x, y) is entry y * 4 + x. The wider gaps only mark the
// rows.
const std::string open_cells = "0,0,0,0, 0,0,0,0, 0,0,0,0, 0,0,0,0";
const std::string box_event = R"({"id": "box", "x": 1, "y": 1, "pages": [{"solid": true}]})";
const std::string bell_event = R"({"id": "bell", "x": 3, "y": 3, "pages": []})";

// The ray starts at height 10, above the 4 m walls, and points straight down: 0 means open floor,
// 4 the top of a wall. Pass a tile's middle, such as 1.5 for tile 1, to stay clear of the edges.
std::optional<float> top_at(world::World& world, float x, float z) {
    auto hit = world.physics->cast_ray({x, 10, z}, {0, -1, 0}, 20, std::nullopt);
    if (!hit) return std::nullopt;
    return hit->point.y;
}

TEST(KitRpgPatch, ChangesThatNeedANewWorldAreRefusedBeforeAnyChange) {
    RpgWorld w({json_file("cave", cave(open_cells, box_event))});
    // Each file differs from the loaded map in the one point its refusal names. The resize has
    // eight cells for 4 x 2, so it loads and fails on its size alone.
    const struct {
        const char* folder;
        dravo::package::SectionFile file;
        const char* refusal;
    } cases[] = {
        {"images", json_file("cave", cave(open_cells, "")), "the RPG kit patches maps, not images"},
        {"maps", json_file("cave", R"({"size": [0, 0]})"), "maps/cave.json doesn't load"},
        {"maps", json_file("lake", cave(open_cells, "")),
         "maps/lake.json is a new map; a new map restarts the world"},
        {"maps", json_file("cave", cave("0,0,0,0,0,0,0,0", "", false, "[4, 2]")),
         "maps/cave.json: a resize restarts the world"},
        {"maps", json_file("cave", cave(open_cells, "", true)),
         "maps/cave.json: a hub change restarts the world"},
    };
    // The cases share one world, so a refusal that changed something would also show in the checks
    // after the loop.
    for (const auto& c : cases) {
        EXPECT_EQ(kit_rpg::patch_rpg_map(w.world, c.folder, c.file), c.refusal);
    }
    EXPECT_EQ(kit_rpg::world_maps(w.world)->version, 0u);
    // The refused files have no events, so a count of 1 proves that none of them replaced the map.
    EXPECT_EQ(kit_rpg::world_maps(w.world)->maps[0].map.events.size(), 1u);
}

TEST(KitRpgPatch, EventCopiesFollowTheNewEvents) {
    RpgWorld w({json_file("cave", cave(open_cells, box_event))});
    const auto [ann, ann_body] = w.join("ann");
    const auto [bob, bob_body] = w.join("bob");
    ASSERT_EQ(kit_rpg::run_travel(w.world, ann, "cave", 0, 0, 0), std::nullopt);
    ASSERT_EQ(kit_rpg::run_travel(w.world, bob, "cave", 0, 0, 0), std::nullopt);
    // Indexing creates Ann's record, which the check of its changed mark needs: at() would throw
    // without one.
    kit_rpg::kit_state_mut(w.world).records[ann_body];
    const ScriptId ann_box = w.copies(ann, "cave")[0].second;
    const ScriptId bob_box = w.copies(bob, "cave")[0].second;

    // The box moves to (2, 3); the decor-only change keeps every body.
    const auto bodies = kit_rpg::world_maps(w.world)->built;
    const std::string moved = R"({"id": "box", "x": 2, "y": 3, "pages": [{"solid": true}]})";
    ASSERT_EQ(kit_rpg::patch_rpg_map(w.world, "maps", json_file("cave", cave(open_cells, moved))),
              std::nullopt);
    EXPECT_EQ(kit_rpg::world_maps(w.world)->version, 1u);
    EXPECT_EQ(kit_rpg::world_maps(w.world)->built, bodies);
    EXPECT_TRUE(kit_rpg::kit_state(w.world)->records.at(ann_body).changed);
    // Tile (2, 3) becomes the middle of that tile in the world, with the map's y along z. Bob's
    // box has the same place in his own copy of the map, 68 further along z.
    EXPECT_EQ(w.values(ann_box, "Transform")[0], Value::vec3(2.5f, 0, 3.5f));
    EXPECT_EQ(w.values(bob_box, "Transform")[0], Value::vec3(2.5f, 0, 68 + 3.5f));

    // A new event gives each player a copy; a removed one loses all of them.
    ASSERT_EQ(kit_rpg::patch_rpg_map(w.world, "maps", json_file("cave", cave(open_cells, bell_event))),
              std::nullopt);
    ASSERT_EQ(w.copies(ann, "cave").size(), 1u);
    EXPECT_EQ(w.copies(ann, "cave")[0].first, "bell");
    ASSERT_EQ(w.copies(bob, "cave").size(), 1u);
    // The copy made by the patch must carry Bob's phase, just as the copies made on travel belong
    // to one player.
    EXPECT_EQ(w.values(w.copies(bob, "cave")[0].second, "Phase"),
              world::phase_values("cave", bob, 1));
    EXPECT_FALSE(world::entity_exists(w.world, ann_box));
    EXPECT_FALSE(world::entity_exists(w.world, bob_box));
}

TEST(KitRpgPatch, NewWallsRebuildTheBodiesAndMovePlayersOff) {
    RpgWorld w({json_file("cave", cave(open_cells, ""))});
    const auto [ann, ann_body] = w.join("ann");
    const auto [bob, bob_body] = w.join("bob");
    ASSERT_EQ(kit_rpg::run_travel(w.world, ann, "cave", 1, 1, 0), std::nullopt);
    ASSERT_EQ(kit_rpg::run_travel(w.world, bob, "cave", 3, 3, 0), std::nullopt);
    // The floor is open before the patch, so the height of 4 measured later comes from the new
    // wall.
    EXPECT_NEAR(*top_at(w.world, 1.5f, 0.5f), 0.0f, 1e-3);
    // A wall over Ann's tile and the one above it: she goes to the nearest free tile, looking
    // up, left, right, then down; (1, 0) is a wall, so left: (0, 1). Bob, on a free tile with
    // free neighbours, stays.
    const std::string walls = "0,1,0,0, 0,1,0,0, 0,0,0,0, 0,0,0,0";
    ASSERT_EQ(kit_rpg::patch_rpg_map(w.world, "maps", json_file("cave", cave(walls, ""))),
              std::nullopt);
    // Entries 1 and 5 of the cells are tiles (1, 0) and (1, 1), so both middles must now hit a
    // wall top.
    EXPECT_NEAR(*top_at(w.world, 1.5f, 1.5f), 4.0f, 1e-3);
    EXPECT_NEAR(*top_at(w.world, 1.5f, 0.5f), 4.0f, 1e-3);
    EXPECT_NEAR(*top_at(w.world, 1.5f, 68 + 0.5f), 4.0f, 1e-3);  // Bob's copy too
    EXPECT_EQ(kit_rpg::player_map_tile(w.world, ann_body), (kit_rpg::MapTile{"cave", 0, 1, true}));
    EXPECT_EQ(kit_rpg::player_map_tile(w.world, bob_body), (kit_rpg::MapTile{"cave", 3, 3, true}));
    // Walls taken away again: the old boxes go.
    ASSERT_EQ(kit_rpg::patch_rpg_map(w.world, "maps", json_file("cave", cave(open_cells, ""))),
              std::nullopt);
    EXPECT_NEAR(*top_at(w.world, 1.5f, 1.5f), 0.0f, 1e-3);
    // The entry itself remains with an empty list; at() would throw if the rebuild had removed the
    // key.
    EXPECT_TRUE(kit_rpg::world_maps(w.world)->built.at({0, 0}).empty());
}

TEST(KitRpgPatch, ASyncThatCannotSpawnReturnsItsText) {
    RpgWorld w({json_file("cave", cave(open_cells, ""))});
    const auto [ann, body] = w.join("ann");
    ASSERT_EQ(kit_rpg::run_travel(w.world, ann, "cave", 0, 0, 0), std::nullopt);
    // The world is full: the new event's copy cannot be made.
    while (world::spawn_entity(w.world, {})) {
    }
    const auto refused = kit_rpg::patch_rpg_map(w.world, "maps",
                                                json_file("cave", cave(open_cells, box_event)));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->starts_with("maps/cave.json: ")) << *refused;
    // The map already holds the new event although the patch returned an error: the copies are
    // brought in line after the map is replaced. Unlike the refusals that come before any change,
    // this one does not mean that the world is as it was.
    EXPECT_EQ(kit_rpg::world_maps(w.world)->maps[0].map.events.size(), 1u);
}

TEST(KitRpgPatch, TheKitsFolderPatcherPatchesEachFile) {
    RpgWorld w({json_file("cave", cave(open_cells, ""))});
    const GenreKit* rpg = nullptr;
    for (const GenreKit& kit : live_kits()) {
        if (kit.name == "rpg") rpg = &kit;
    }
    // Stops the test before the pointer or an empty patcher is used.
    ASSERT_TRUE(rpg && rpg->folder_patcher);
    EXPECT_EQ(rpg->folder_patcher(w.world, {json_file("cave", cave(open_cells, bell_event))}),
              std::nullopt);
    EXPECT_EQ(kit_rpg::world_maps(w.world)->maps[0].map.events.size(), 1u);
    // The refusal of a single file comes back word for word as the result for the whole folder.
    EXPECT_EQ(rpg->folder_patcher(w.world, {json_file("lake", cave(open_cells, ""))}),
              "maps/lake.json is a new map; a new map restarts the world");
}

TEST(KitRpgPatch, AMirrorWorldTakesOnlyTheMapAndItsBodies) {
    RpgWorld w({json_file("cave", cave(open_cells, box_event))});
    const auto [ann, body] = w.join("ann");
    ASSERT_EQ(kit_rpg::run_travel(w.world, ann, "cave", 1, 2, 0), std::nullopt);
    const ScriptId box = w.copies(ann, "cave")[0].second;
    // Set only now, so that Ann's place and her copy of the box already exist and can be seen to
    // stay.
    w.world.mirror = true;
    // Entry 9 is tile (1, 2), the one Ann stands on. The new map also drops the box event, so the
    // patch gives a reason both to move her and to remove the copy; a mirror world does neither
    // and only rebuilds the wall.
    const std::string walls = "0,0,0,0, 0,0,0,0, 0,1,0,0, 0,0,0,0";
    ASSERT_EQ(kit_rpg::patch_rpg_map(w.world, "maps", json_file("cave", cave(walls, ""))),
              std::nullopt);
    EXPECT_NEAR(*top_at(w.world, 1.5f, 2.5f), 4.0f, 1e-3);
    EXPECT_TRUE(world::entity_exists(w.world, box));
    EXPECT_EQ(kit_rpg::player_map_tile(w.world, body), (kit_rpg::MapTile{"cave", 1, 2, true}));
}

}  // namespace
}  // namespace morva::blocks
