// The kit's map view functions on a real world: the camera's rectangle over a player's map copy
// and its fade-in, the tile sprites kept per viewer, the tileset references of a viewer's map,
// and whether the world uses the rpg block.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "morva/morva-blocks/live/tests/kit_rpg_world.h"
#include "morva/morva-kit-rpg/view/map_view.h"

namespace morva::blocks {
namespace {

using kit_rpg::MapCameraBounds;
using kit_rpg::MapViewCache;
using kit_rpg::MapViewer;
using testing::json_file;
using testing::RpgWorld;

// Map 0 at origin (0, 0): 2 x 2, a ground tile at the start of each row (quads at z 0.5, 1.5). Map
// 1 at x 192: 5 x 4.
const char* const cave =
    R"({"size": [2, 2], "tileset_refs": ["images/c.png"], "layers": {"ground": [1, 0, 1, 0]}})";
// Only the first of the four rows has ground, five tiles wide. The two tilesets make its
// references easy to tell from the cave's.
const char* const town = R"({"size": [5, 4], "tileset_refs": ["images/t.png", "images/u.png"],
  "layers": {"ground": [1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]}})";

RpgWorld two_maps() {
    return RpgWorld({json_file("cave", cave), json_file("town", town)}, "start_map = \"cave\"\n");
}

// A sentinel the functions must leave alone when they do not apply.
const MapCameraBounds untouched{-1, -2, -3, -4, 5, 0.25f};

TEST(KitRpgMapView, CameraBoundsFollowTheCopyAndFadeIn) {
    RpgWorld w = two_maps();
    const auto [ann, body] = w.join("ann");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Steps on one viewer, in order: where the player is (no map: no Phase), the time, the
    // opacity handed in, and the rectangle and opacity expected back.
    struct Step {
        const char* what;
        const char* map;
        std::uint32_t copy;
        double now;
        float opacity_in;
        MapCameraBounds expected;
    };
    // The fields are min x, max x, min z, max z, y and opacity. The cave is 2 deep, so its copy 1
    // runs from z 2 + 64 = 66 to 68. The town spans 192 to 192 + 5 = 197 in x.
    const MapCameraBounds cave0{0, 2, 0, 2, 0, 1};
    const MapCameraBounds cave1{0, 2, 66, 68, 0, 1};
    const MapCameraBounds town0{192, 197, 0, 4, 0, 1};
    // Works on its own copy, so the rectangles above keep their opacity of 1.
    auto at = [](MapCameraBounds b, float opacity) {
        b.opacity = opacity;
        return b;
    };
    // The fade takes 0.35 of the clock's units, so 0.175 after its start gives 0.5, and an
    // incoming 0.5 becomes 0.25. Each start is the time of the first call on a new copy: copy 1
    // starts at 2 and is halfway at 2.175. Leaving the maps forgets the start, so the town at
    // 4.175 begins again at 0, although a fade begun at 2.5 would be over.
    const Step steps[] = {
        {"first sight fades in from 0", "cave", 0, 0, 1, at(cave0, 0)},
        {"halfway", "cave", 0, 0.175, 1, at(cave0, 0.5f)},
        {"the opacity handed in is scaled", "cave", 0, 0.175, 0.5f, at(cave0, 0.25f)},
        {"done", "cave", 0, 0.35, 1, cave0},
        {"stays done", "cave", 0, 1, 1, cave0},
        {"copy 1 lies h + 64 along z and fades in anew", "cave", 1, 2, 1, at(cave1, 0)},
        {"copy 1 halfway", "cave", 1, 2.175, 1, at(cave1, 0.5f)},
        {"another map", "town", 0, 3, 1, at(town0, 0)},
        {"time going back restarts the fade", "town", 0, 2.5, 1, at(town0, 0)},
        {"from the earlier time", "town", 0, 2.675, 1, at(town0, 0.5f)},
        {"off every map: bounds kept", nullptr, 0, 4, 0.25f, untouched},
        {"back on the same copy fades in anew", "town", 0, 4.175, 1, at(town0, 0)},
        {"a NaN time draws at full opacity", "town", 0, nan, 1, town0},
        {"a map the world did not load is off every map", "lake", 0, 5, 0.25f, untouched},
        {"and back again", "town", 0, 5.175, 1, at(town0, 0)},
    };
    // One viewer serves all the steps, since the fade is remembered from call to call. A new
    // viewer for each step would see every one as a first sight.
    MapViewer viewer{body, 0, {}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.map) {
            world::set_phase(w.world, body, step.map, ann, step.copy);
        } else {
            // Without the Phase component the player is on no map at all, which differs from a
            // Phase that names an unknown map.
            world::remove_component(w.world, body, w.kind("Phase"));
        }
        viewer.now = step.now;
        // When nothing may be written, the bounds start as the sentinel, so any write shows.
        // Otherwise each field starts at 9, a value no step expects, so a field left unset fails
        // the comparison.
        MapCameraBounds bounds = step.expected == untouched
                                     ? untouched
                                     : MapCameraBounds{9, 9, 9, 9, 9, step.opacity_in};
        kit_rpg::map_camera_bounds(w.world, viewer, bounds);
        EXPECT_EQ(bounds.min_x, step.expected.min_x);
        EXPECT_EQ(bounds.max_x, step.expected.max_x);
        EXPECT_EQ(bounds.min_z, step.expected.min_z);
        EXPECT_EQ(bounds.max_z, step.expected.max_z);
        EXPECT_EQ(bounds.y, step.expected.y);
        // The opacity comes from a division of times, so it is compared with a tolerance, while
        // the edges are compared exactly.
        EXPECT_NEAR(bounds.opacity, step.expected.opacity, 1e-6);
    }
}

TEST(KitRpgMapView, CameraBoundsNeedAPlayerAndMaps) {
    RpgWorld w = two_maps();
    RpgWorld bare({});
    const auto [ann, body] = w.join("ann");
    // Ann stands on a loaded map, so the first case shows that no player is picked in place of a
    // missing one.
    world::set_phase(w.world, body, "cave", ann, 0);
    const auto [bob, bob_body] = bare.join("bob");
    struct Case {
        const char* what;
        RpgWorld* world;
        std::optional<ScriptId> player;
    };
    const Case cases[] = {{"no particular player", &w, std::nullopt},
                          {"a world without maps", &bare, bob_body}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapViewer viewer{c.player, 1, {}};
        MapCameraBounds bounds = untouched;
        kit_rpg::map_camera_bounds(c.world->world, viewer, bounds);
        EXPECT_EQ(bounds, untouched);
    }
}

// The ground quads' textures and first quad's z; (0, nan) for none.
std::pair<std::uint32_t, float> first_quad(const std::vector<kit_rpg::SpriteInstance>& quads) {
    // NaN equals nothing, itself included, so the result for an empty list never matches an
    // expected pair.
    if (quads.empty()) return {0, std::nanf("")};
    return {quads[0].texture, quads[0].position[2]};
}

TEST(KitRpgMapView, TileSpritesAreKeptPerViewerUntilTheKeyMoves) {
    RpgWorld w = two_maps();
    const auto [ann, body] = w.join("ann");
    const auto [bob, bob_body] = w.join("bob");
    world::set_phase(w.world, body, "cave", ann, 0);
    world::set_phase(w.world, bob_body, "cave", bob, 0);
    // The same image under two texture numbers: 3 or 9 on a quad tells which call's images it was
    // built with.
    const kit_rpg::ImageIndex old_images{{"images/c.png", {3, 64, 64}}};
    const kit_rpg::ImageIndex new_images{{"images/c.png", {9, 64, 64}}};
    // The cache box starts with a plain int, a type the map view doesn't store.
    MapViewer viewer{body, 0, std::any(7)};

    // The list starts with one default sprite, which must still be in front afterwards; it is then
    // taken off so the quads can be compared alone. These draws pass the new images, so a 9 means
    // rebuilt and a 3 means reused.
    auto draw = [&](MapViewer& v) {
        std::vector<kit_rpg::SpriteInstance> out{kit_rpg::SpriteInstance{}};
        kit_rpg::map_tile_view(w.world, v, new_images, out);
        EXPECT_EQ(out.front(), kit_rpg::SpriteInstance{}) << "the list is appended to";
        out.erase(out.begin());
        return out;
    };
    // The first draw builds with the images of that call; later draws of the same key reuse it.
    std::vector<kit_rpg::SpriteInstance> out;
    kit_rpg::map_tile_view(w.world, viewer, old_images, out);
    ASSERT_EQ(out.size(), 2u) << "one quad per row";
    EXPECT_EQ(first_quad(out), std::pair(3u, 0.5f));
    EXPECT_TRUE(std::any_cast<MapViewCache>(&viewer.cache)) << "a foreign cache box is replaced";

    struct Step {
        const char* what;
        std::function<void()> change;
        std::pair<std::uint32_t, float> expected;
    };
    // The steps run in order on the same viewer. First the texture stays 3 although new images are
    // passed. Raising the version rebuilds in place with texture 9. Moving to copy 1 shifts the
    // first quad to 0.5 + 66 = 66.5.
    const Step steps[] = {
        {"the same key reuses the sprites", [] {}, {3, 0.5f}},
        {"a new revision of the maps rebuilds",
         [&] { ++w.world.store.resource_mut<kit_rpg::TileMaps>()->version; },
         {9, 0.5f}},
        {"a new copy rebuilds at its place",
         [&] { world::set_phase(w.world, body, "cave", ann, 1); },
         {9, 66.5f}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(first_quad(draw(viewer)), step.expected);
    }

    // A cache handed to another viewer on the same copy is not that viewer's: built anew.
    world::set_phase(w.world, body, "cave", ann, 0);
    EXPECT_EQ(first_quad(draw(viewer)), std::pair(9u, 0.5f));
    // Bob is on the same map and copy, and copying the box gives him sprites with texture 9.
    // Drawing with the old images gives 3, so the player is part of the key.
    MapViewer other{bob_body, 0, viewer.cache};
    // The list is emptied within the call, as the function only appends.
    kit_rpg::map_tile_view(w.world, other, old_images, out = {});
    EXPECT_EQ(first_quad(out), std::pair(3u, 0.5f));
    // The cache of a player whose Phase names no loaded map, or who has none, draws nothing.
    world::set_phase(w.world, body, "lake", ann, 0);
    // The viewer still holds the cave's sprites from before, and they must not be drawn for a map
    // that isn't loaded.
    EXPECT_TRUE(draw(viewer).empty());
    world::remove_component(w.world, body, w.kind("Phase"));
    EXPECT_TRUE(draw(viewer).empty());
}

TEST(KitRpgMapView, NoParticularPlayerDrawsTheStartMapWithoutACache) {
    RpgWorld w = two_maps();
    MapViewer viewer{std::nullopt, 0, {}};
    std::vector<kit_rpg::SpriteInstance> out;
    kit_rpg::map_tile_view(w.world, viewer, {{"images/c.png", {3, 64, 64}}}, out);
    EXPECT_EQ(first_quad(out), std::pair(3u, 0.5f));
    // Same map and same viewer with other images: a kept result would still show texture 3.
    kit_rpg::map_tile_view(w.world, viewer, {{"images/c.png", {9, 64, 64}}}, out = {});
    EXPECT_EQ(first_quad(out), std::pair(9u, 0.5f)) << "built anew each time";
    EXPECT_FALSE(viewer.cache.has_value());

    // The start map is named in the settings, but this world has no maps to find it in.
    RpgWorld bare({}, "start_map = \"cave\"\n");
    kit_rpg::map_tile_view(bare.world, viewer, {{"images/c.png", {3, 64, 64}}}, out = {});
    EXPECT_TRUE(out.empty());
}

TEST(KitRpgMapView, TilesetRefsOfTheViewersMap) {
    RpgWorld w = two_maps();
    RpgWorld bare({}, "start_map = \"cave\"\n");
    RpgWorld no_start({json_file("cave", cave)}, "start_map = \"lake\"\n");
    const auto [ann, body] = w.join("ann");
    const auto [bob, bob_body] = w.join("bob");
    const auto [cy, cy_body] = w.join("cy");
    const auto [dee, dee_body] = bare.join("dee");
    // Copy 2 makes no difference to the references, since they belong to the map.
    world::set_phase(w.world, body, "town", ann, 2);
    world::set_phase(w.world, cy_body, "lake", cy, 0);
    // Dee's Phase names the cave, which the other world has and this one hasn't.
    world::set_phase(bare.world, dee_body, "cave", dee, 0);
    using Refs = std::vector<std::string>;
    struct Case {
        const char* what;
        const world::World* world;
        std::optional<ScriptId> player;
        Refs expected;
    };
    // Each case without a map to show gives an empty list and no error. A player without a Phase
    // doesn't fall back to the start map; only a missing player does.
    const Case cases[] = {
        {"a player's Phase map", &w.world, body, Refs{"images/t.png", "images/u.png"}},
        {"no particular player: the start map", &w.world, std::nullopt, Refs{"images/c.png"}},
        {"a player without a Phase", &w.world, bob_body, Refs{}},
        {"a map no loaded map has the id of", &w.world, cy_body, Refs{}},
        {"a world without maps", &bare.world, dee_body, Refs{}},
        {"a start map that is not loaded", &no_start.world, std::nullopt, Refs{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kit_rpg::map_tileset_refs(*c.world, c.player), c.expected);
    }
}

TEST(KitRpgMapView, TheRpgBlockInUse) {
    // The temporary world lives until the end of the statement, long enough for the call that
    // reads it.
    EXPECT_TRUE(kit_rpg::rpg_block_in_use(two_maps().world));
    // A world made from an empty manifest text doesn't use the block.
    EXPECT_FALSE(kit_rpg::rpg_block_in_use(testing::manifest_world("")));
}

}  // namespace
}  // namespace morva::blocks
