/*
 * Checks the map queries, the edits and the JSON writer against small maps built in memory. Edits
 * hand back a changed copy or an `Issue`, so a test can go on using its `m` after an edit or a
 * refusal. The door check takes a whole set of maps plus the start place and returns a list of
 * issues. The last test closes the loop by feeding the writer's value to `parse_map_file` and
 * comparing whole maps.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dravo/dravo-package/values/data_text.h"
#include "morva/morva-tilemap/edit.h"
#include "morva/morva-tilemap/query.h"
#include "morva/morva-tilemap/read.h"

namespace morva::tilemap {
namespace {

// A map from rows of collision digits ("110").
TileMap solid_map(const std::vector<std::string>& rows) {
    // The width comes from the first row, so `rows` can't be empty and no row may be longer than
    // the first: its extra cells would land in the next row or past the end.
    TileMap m = *new_tile_map("m", "M", static_cast<std::uint32_t>(rows[0].size()),
                              static_cast<std::uint32_t>(rows.size()), "images/t.png", 0);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            m.collision[y * m.width + x] = rows[y][x] == '1' ? 1 : 0;
        }
    }
    return m;
}

TEST(MapQueries, BlockedTilesAndSolidRectangles) {
    TileMap m = solid_map({"110", "111"});
    // Coordinates are signed, and a place off the map counts as blocked, so -1 is a valid
    // question. On this 3 x 2 map x = 3 and y = 2 are the first places outside.
    EXPECT_TRUE(tile_blocked(m, -1, 0));
    EXPECT_TRUE(tile_blocked(m, 3, 0));
    EXPECT_TRUE(tile_blocked(m, 0, 2));
    EXPECT_FALSE(tile_blocked(m, 2, 0));
    EXPECT_TRUE(tile_blocked(m, 1, 1));

    struct Case {
        std::vector<std::string> rows;
        std::vector<SolidRect> rects;
    };
    // Rectangles are x, y, width, height. In "110", "111" the run of two in row 0 extends down
    // over the same columns, and the cell left over at (2, 1) becomes its own 1 x 1. In "111",
    // "010" row 1 isn't solid across the full width, so the first rectangle stays one row high.
    const Case cases[] = {
        {{"111", "111"}, {{0, 0, 3, 2}}},
        {{"110", "111"}, {{0, 0, 2, 2}, {2, 1, 1, 1}}},
        {{"111", "010"}, {{0, 0, 3, 1}, {1, 1, 1, 1}}},
        {{"000", "000"}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(solid_rects(solid_map(c.rows)), c.rects) << c.rows[0];
}

TEST(MapQueries, DrawRunsByLayer) {
    TileMap m = *new_tile_map("m", "M", 5, 1, "images/t.png", 0);
    // A second reference raises the largest tile value to 8192; 4097 is the first tile of the
    // second tileset.
    m.tileset_refs.push_back("images/u.png");
    m.ground = {1, 1, 1, 0, 5};
    m.decor = {{4097, 0, 0, 0, 0}, {0, 0, 0, 0, 8192}};
    m.overhead = {0, 2, 0, 0, 0};
    // A cell value v means tileset (v - 1) / 4096 and tile (v - 1) % 4096: 8192 gives tileset 1,
    // tile 4095. Equal neighbours join into one draw placed at the run's centre, so three 1s from
    // x = 0 sit at 1.5 with length 3. Empty cells draw nothing, and the order is ground, decor,
    // overhead.
    const std::vector<TileDraw> want = {
        {0, 1.5f, 0.5f, 0, 3, DrawLayer::ground, 0},   {0, 4.5f, 0.5f, 4, 1, DrawLayer::ground, 0},
        {1, 0.5f, 0.5f, 0, 1, DrawLayer::decor, 0},    {1, 4.5f, 0.5f, 4095, 1, DrawLayer::decor, 1},
        {0, 1.5f, 0.5f, 1, 1, DrawLayer::overhead, 0},
    };
    EXPECT_EQ(map_draws(m, {0, 0}), want);
    auto origins = map_origins(3);
    ASSERT_EQ(origins.size(), 3u);
    EXPECT_EQ(origins[2], (std::pair<float, float>{384, 0}));
}

// Dereferences unchecked, so `text` must be valid JSON.
dravo::package::DataValue json(const std::string& text) {
    return *dravo::package::parse_json_value("t", text);
}

TEST(MapQueries, DoorsThatLeadNowhere) {
    TileMap town = solid_map({"0001", "0000"});
    // `solid_map` calls its maps "m"; doors and the start find a map by id, so the two need ids of
    // their own.
    town.id = "town";
    TileMap cave = solid_map({"01"});
    cave.id = "cave";
    MapEventDef door;
    door.id = "d";
    EventPage page;
    // There is no "x" here, and the check reports it as -1, which is off the map.
    page.commands.push_back(json(R"({"cmd": "travel", "map": "cave", "y": 0})"));
    page.commands.push_back(json(
        R"({"cmd": "choice", "branches": [[{"cmd": "travel", "map": "nowhere", "x": 0, "y": 0}],
            [{"cmd": "travel", "map": "cave", "x": 1.7, "y": 0}], [{"cmd": "travel",
            "map": "cave", "x": 0, "y": 0}]]})"));
    door.pages.push_back(page);
    town.events.push_back(door);
    const std::vector<TileMap> maps{town, cave};
    auto issues = check_map_doors(maps, MapStart{"town", 3, 0});
    std::vector<std::string> got;
    for (const auto& i : issues) got.push_back(i.to_string());
    // Travels inside choice branches are found too, and are reported at their page rather than
    // their command. An x of 1.7 is cut to 1, the solid cell of "cave". The last branch goes to
    // the free cell (0, 0) and adds no issue. The start comes after the doors.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "maps/town.json: events[d].pages[0]: its door goes to (-1, 0), off map "
                       "\"cave\" (2 x 1)",
                       "maps/town.json: events[d].pages[0]: its door goes to map \"nowhere\", "
                       "which doesn't exist",
                       "maps/town.json: events[d].pages[0]: its door goes to (1, 0) on map "
                       "\"cave\", a solid tile",
                       "blocks.rpg.settings.start_map: the start goes to (3, 0) on map \"town\", "
                       "a solid tile",
                   }));
}

TEST(MapEdits, CellsRectanglesAndTheirRefusals) {
    const TileMap m = *new_tile_map("m", "M", 4, 3, "images/t.png", 0);
    const MapLayer ground{LayerKind::ground, 0};
    struct Case {
        const char* what;
        std::expected<TileMap, Issue> result;
        std::string issue;
    };
    // A single bad cell refuses the whole call, even when a good one stands before it, as in the
    // (4, 0) case. In the wrapping case x + width is 4294967295 + 2, which is 1 in 32 bits, so a
    // plain sum compared with the width of 4 would let it through.
    const Case refusals[] = {
        {"a tile past the tileset", set_cells(m, ground, std::vector<TileCell>{{0, 0}}, 4097),
         "layers.ground: 4097 is not 0 (empty) or a tile from 1 to 4096"},
        {"solid 2", set_cells(m, {LayerKind::collision, 0}, std::vector<TileCell>{{0, 0}}, 2),
         "collision: 2 is not 0 (passable) or 1 (solid)"},
        {"off the map", set_cells(m, ground, std::vector<TileCell>{{0, 0}, {4, 0}}, 1),
         "layers.ground: (4, 0) is off the 4 x 3 map"},
        {"decor 4", set_cells(m, {LayerKind::decor, 4}, std::vector<TileCell>{{0, 0}}, 1),
         "layers.decor[4]: at most 4 decor layers"},
        {"an empty rectangle", fill_rect(m, ground, {1, 1, 0, 1}, 1),
         "layers.ground: the rectangle at (1, 1) of 0 x 1 is off the 4 x 3 map"},
        {"a wrapping rectangle", fill_rect(m, ground, {4294967295u, 0, 2, 1}, 1),
         "layers.ground: the rectangle at (4294967295, 0) of 2 x 1 is off the 4 x 3 map"},
        {"no such event", remove_event(m, "x"), "events[x]: no event has this id"},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.result);
        EXPECT_EQ(c.result.error().to_string(), c.issue);
    }
    // Without references the one value allowed is 0, so cells can still be cleared.
    TileMap bare = m;
    bare.tileset_refs.clear();
    auto none = set_cells(bare, ground, std::vector<TileCell>{{0, 0}}, 1);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message, "1 is not 0: the map has no tileset_refs");
    EXPECT_TRUE(set_cells(bare, ground, std::vector<TileCell>{{0, 0}}, 0));

    auto full = fill_rect(m, ground, {0, 0, 4, 3}, 4096);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->ground, std::vector<std::uint32_t>(12, 4096));
    // Writing to decor layer 2 of a map with no decor adds layers 0 to 2. Reading layer 3, which
    // isn't there, gives 0 and is no error.
    auto decor = set_cells(m, {LayerKind::decor, 2}, std::vector<TileCell>{{1, 0}}, 3);
    ASSERT_TRUE(decor);
    ASSERT_EQ(decor->decor.size(), 3u);
    EXPECT_EQ(map_cell(*decor, {LayerKind::decor, 2}, 1), 3u);
    EXPECT_EQ(map_cell(*decor, {LayerKind::decor, 3}, 1), 0u);
}

TEST(MapEdits, TilesetsEventsAndResizing) {
    TileMap m = *new_tile_map("m", "M", 10, 8, "images/t.png", 7);
    // With the map's own reference this makes 15, and "images/3.png" sits at index 4, after
    // "images/t.png" and the files 0 to 2.
    for (int i = 0; i < 14; ++i) m.tileset_refs.push_back("images/" + std::to_string(i) + ".png");
    auto again = add_tileset_ref(m, "images/3.png");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->second, 4u);
    auto sixteenth = add_tileset_ref(m, "images/new.png");
    ASSERT_TRUE(sixteenth);
    EXPECT_EQ(sixteenth->second, 15u);
    auto seventeenth = add_tileset_ref(sixteenth->first, "images/more.png");
    ASSERT_FALSE(seventeenth);
    EXPECT_EQ(seventeenth.error().to_string(),
              "tileset_refs: at most 16 tilesets; images/more.png doesn't fit");
    // A reference already in the list is found before the limit of 16 matters, so a full list
    // still accepts it.
    EXPECT_TRUE(add_tileset_ref(sixteenth->first, "images/new.png"));

    // Two events share the id "a", which the reader would refuse; removing "a" takes both out and
    // leaves "b".
    m.events = {{"a", 7, 2, {}, {}}, {"b", 1, 1, {}, {}}, {"a", 0, 0, {}, {}}};
    auto removed = remove_event(m, "a");
    ASSERT_TRUE(removed);
    ASSERT_EQ(removed->events.size(), 1u);

    m.collision[9] = 1;   // (9, 0): cut by the resize
    m.collision[11] = 1;  // (1, 1): kept
    auto small = resize_map(m, 5, 5);
    ASSERT_TRUE(small);
    // Rows are copied by coordinate, not by index: cell (1, 1) moves from index 11 at width 10 to
    // index 6 at width 5.
    EXPECT_EQ(small->map.ground, std::vector<std::uint32_t>(25, 7));
    EXPECT_EQ(small->map.collision[6], 1);
    ASSERT_EQ(small->notes.size(), 1u);
    EXPECT_EQ(small->notes[0].to_string(), "events[a]: (7, 2) is off the 5 x 5 map; it was removed");
    // Growing again brings back nothing that was cut: (9, 0) is 0, neither the old fill of 7 nor
    // solid, while (4, 0) kept its 7.
    auto back = resize_map(small->map, 10, 8);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->map.ground[9], 0u);
    EXPECT_EQ(back->map.ground[4], 7u);
    EXPECT_EQ(back->map.collision[9], 0);
    for (auto [w, h] : {std::pair<std::uint32_t, std::uint32_t>{0, 4}, {4, 129}, {4294967295u, 4}}) {
        auto refused = resize_map(m, w, h);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().to_string(), "size: each side is a whole number from 1 to 128");
    }
}

TEST(MapJson, KeysInOrderAndOptionalOnesOnlyWhenThere) {
    TileMap m = *new_tile_map("m", "M", 1, 1, "images/t.png", 0);
    // 32 is the default and its key is left out, so another value is needed to see "tile_px"
    // written.
    m.tile_px = 16;
    EventPage page;
    m.events.push_back({"e", 0, 0, {page}, {}});
    DataValue v = tile_map_to_json(m);
    std::vector<std::string> keys;
    for (const auto& e : *v.as_map()) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "size", "tile_px", "tileset_refs", "hub",
                                              "layers", "collision", "events"}));
    const auto& written_page = (*v.find("events")->as_list())[0].find("pages")->as_list()->at(0);
    EXPECT_EQ(written_page.find("conditions"), nullptr);
    m.tile_px = 32;
    EXPECT_EQ(tile_map_to_json(m).find("tile_px"), nullptr);
}

// Random valid maps (with keys the reader does not read, on the map, its events and pages, and
// an event off the map) read back from their JSON value as the same map.
TEST(MapJson, RandomMapsRoundTripWithEverythingTheFileHeld) {
    // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
    // Adding or moving a draw changes the maps that follow.
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        const std::uint32_t w = 1 + rng() % 12;
        const std::uint32_t h = 1 + rng() % 12;
        TileMap m = *new_tile_map("m", "Map " + std::to_string(round), w, h, "images/t.png", 0);
        if (rng() % 2) m.tileset_refs.push_back("stock:forest/ground");
        // 4096 or 8192; the `+ 1` in the remainders below lets the largest tile itself come up.
        const std::uint32_t largest = 4096 * static_cast<std::uint32_t>(m.tileset_refs.size());
        for (auto& c : m.ground) c = rng() % 3 ? 0 : rng() % (largest + 1);
        // 0 to 4 layers, the limit. The new layers are empty vectors and need sizing before they
        // are filled.
        m.decor.resize(rng() % 5);
        for (auto& layer : m.decor) {
            layer.assign(static_cast<std::size_t>(w) * h, 0);
            for (auto& c : layer) c = rng() % (largest + 1);
        }
        for (auto& c : m.collision) c = rng() % 2;
        // Half the rounds take the default 32, whose key isn't written; the others cover the full
        // range, 8 + 0 to 8 + 248.
        m.tile_px = rng() % 2 ? 32 : 8 + rng() % 249;
        m.hub = rng() % 2;
        if (rng() % 2) m.music = "sounds/m.ogg";
        m.extra = {{"zz_author", DataValue("ann")}};
        for (std::uint32_t e = 0; e < rng() % 4; ++e) {
            MapEventDef event{"ev" + std::to_string(e), static_cast<std::int32_t>(rng() % w),
                              static_cast<std::int32_t>(rng() % h), {}, {}};
            EventPage page;
            page.trigger = static_cast<PageTrigger>(rng() % 4);
            if (rng() % 2) page.prompt = "Open";
            page.solid = rng() % 2;
            page.commands.push_back(json(R"({"cmd": "say", "text": "hi"})"));
            page.extra = {{"zz_note", DataValue(3.0)}};
            event.pages.push_back(page);
            event.extra = {{"zz_tag", DataValue(true)}};
            m.events.push_back(event);
        }
        // Maps here are at most 12 wide, so x = 500 is off all of them. The reader must put this
        // event back into `off_map_events` and give the one warning expected below.
        m.off_map_events.push_back(json(R"({"id": "far", "x": 500, "y": 0})"));
        // Written as the map file's text and read again, as a saved map is.
        auto read = parse_map_file("m", tile_map_to_json(m));
        ASSERT_TRUE(read) << read.error().front().to_string();
        EXPECT_EQ(read->map, m) << "round " << round;
        EXPECT_EQ(read->warnings.size(), 1u);
    }
}

}  // namespace
}  // namespace morva::tilemap
