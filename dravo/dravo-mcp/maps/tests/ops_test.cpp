/*
 * Runs lists of map ops written as JSON against small documents and compares either the exact
 * refusal text or the map that the resulting edit carries. `run` parses the op text and applies it
 * with the fixture's two sheets, and `sent` turns the edit's content back into a `TileMap`, so
 * expectations are written on layers and events rather than on JSON. Tile name lookup is also
 * tested directly, without any op. Most cases start from the constant `town` text, and since ops
 * work on a copy, one document can serve many runs within a test. The expected tile numbers follow
 * from the frames in `small_names`, so a change there shifts them.
 */
#include "dravo/dravo-mcp/maps/ops.h"

#include <gtest/gtest.h>

#include "dravo/dravo-mcp/maps/tests/map_fixtures.h"
#include "lib/json/reader.h"
#include "morva/morva-tilemap/read.h"

namespace dravo::mcp_tools {
namespace {

using morva::tilemap::TileMap;
using testing::doc_maps;
using testing::small_names;

// Text that isn't a JSON array marks the test as failed and gives an empty list, so a typo in a
// case is reported with its text instead of dereferencing a missing value.
std::vector<json::Value> ops_of(const std::string& text) {
    auto value = json::parse(text);
    EXPECT_TRUE(value && value->as_array()) << text;
    return value && value->as_array() ? *value->as_array() : std::vector<json::Value>{};
}

// Passing an `id` that the document lacks, such as "cave", is how the tests reach the ops on a map
// that doesn't exist yet.
std::expected<MapEdit, std::string> run(const DocMaps& maps, const std::string& ops,
                                        const std::string& id = "town") {
    return apply_map_ops(maps, id, ops_of(ops), small_names());
}

/// The map the edit sends, read back.
TileMap sent(const std::expected<MapEdit, std::string>& edit) {
    // The error is read only when there is no edit, because `error()` on an `std::expected` that
    // holds a value is undefined.
    EXPECT_TRUE(edit) << (edit ? "" : edit.error());
    // An edit that deletes the map has no content and comes back as an empty `TileMap` with no
    // failure recorded, so tests of deletion look at `op.map` themselves.
    if (!edit || !edit->op.map) return {};
    // Going through the map file parser also proves that the content the ops produce is a map that
    // loads.
    auto read = morva::tilemap::parse_map_file(edit->op.id, *edit->op.map);
    EXPECT_TRUE(read);
    return read ? read->map : TileMap{};
}

// A 3 × 2 town on the town sheet with a sign event and forest encounters.
const std::string town = R"({"name": "Town", "size": [3, 2], "tileset_refs": ["stock:tiles_town/tileset"],
    "encounters": "forest", "layers": {"ground": [1, 1, 1, 1, 1, 1]},
    "events": [{"id": "sign", "x": 2, "y": 1, "pages": []}, {"id": "well", "x": 0, "y": 0, "pages": []}]})";

// The messages are compared whole, op index included; the index counts from 0, so three good ops
// before a bad one give "op 3".
TEST(MapOps, RefusalsNameTheOpAndKeepNothing) {
    const DocMaps maps = doc_maps({{"town", town}});
    struct Case {
        std::string id;
        std::string ops;
        std::string error;
    };
    // Several rows pin which check comes first. A missing map is reported before an unknown op,
    // and a rectangle off the map before a bad collision value (tile 2 with w 0). The side
    // 4294967297 is 2^32 + 1, which would pass as 1 if it were cut to 32 bits before the range
    // check. 1.0 is refused as a whole number although its value is one. In "  ##" the first #
    // lands on x 2, inside the width of 3, and the second on x 3, which the message names.
    const Case cases[] = {
        {"town", "[]", "no ops given"},
        {"cave", R"([{"op": "set", "name": "C"}])", "op 0: there is no map cave: start with a \"new\" op"},
        {"cave", R"([{"op": "paint"}])", "op 0: there is no map cave: start with a \"new\" op"},
        {"town", R"([{"op": "paint"}])", "op 0: unknown map op \"paint\""},
        {"town", R"([5])", "op 0: each op has an \"op\""},
        {"cave", R"([{"op": "new", "size": [0, 5]}])", "op 0: each side is a whole number from 1 to 128"},
        {"cave", R"([{"op": "new", "size": [129, 5]}])", "op 0: each side is a whole number from 1 to 128"},
        {"cave", R"([{"op": "new", "size": [4294967297, 5]}])", "op 0: each side is a whole number from 1 to 128"},
        {"cave", R"([{"op": "new", "size": [4, -1]}])", "op 0: size is [width, height] in tiles"},
        {"town", R"([{"op": "delete"}, {"op": "set", "name": "X"}])", "op 1: there is no map town: start with a \"new\" op"},
        {"town", R"([{"op": "set"}, {"op": "set"}, {"op": "set"}, {"op": "rect", "w": 1}])", "op 3: x is a whole number"},
        {"town", R"([{"op": "rect", "x": 0, "y": 0, "w": 0, "h": 1}])", "op 0: the rectangle at (0, 0) of 0 x 1 is off the 3 x 2 map"},
        {"town", R"([{"op": "rect", "x": 1.0, "y": 0, "w": 1, "h": 1}])", "op 0: x is a whole number"},
        {"town", R"([{"op": "rect", "layer": "decor4", "x": 0, "y": 0, "w": 1, "h": 1}])",
         "op 0: layer decor4 is ground, decor0 to decor3, overhead or collision"},
        {"town", R"([{"op": "rect", "layer": "collision", "tile": 2, "x": 0, "y": 0, "w": 1, "h": 1}])",
         "op 0: 2 is not 0 (passable) or 1 (solid)"},
        {"town", R"([{"op": "rect", "layer": "collision", "tile": 2, "x": 0, "y": 0, "w": 0, "h": 1}])",
         "op 0: the rectangle at (0, 0) of 0 x 1 is off the 3 x 2 map"},
        {"town", R"([{"op": "fill", "layer": "collision", "tile": 9, "x": 0, "y": 0}])",
         "op 0: 9 is not 0 (passable) or 1 (solid)"},
        {"town", R"([{"op": "rect", "tile": 2, "x": 0, "y": 0, "w": 1, "h": 1}])",
         "op 0: tile is a tile name (or 0/1 on the collision layer)"},
        {"town", R"([{"op": "fill", "x": 3, "y": 0}])", "op 0: (3, 0) is off the map"},
        {"town", R"([{"op": "draw", "rows": "##"}])", "op 0: rows is a list of strings"},
        {"town", R"([{"op": "draw", "rows": [1]}])", "op 0: each row is a string"},
        {"town", R"([{"op": "draw", "rows": [" #"]}])", "op 0: no legend entry for '#'"},
        {"town", R"([{"op": "draw", "rows": ["", "  ##"], "legend": {"#": "grass"}}])", "op 0: row 1 reaches (3, 1), off the 3 x 2 map"},
        {"town", R"([{"op": "draw", "rows": ["#"], "legend": {"ab": "grass"}}])", "op 0: legend key \"ab\" is one character"},
        {"town", R"([{"op": "draw", "rows": ["#"], "legend": {"#": "moss"}}])",
         "op 0: legend '#': no stock tile is named moss (api_reference stock-2d lists them)"},
        {"town", R"([{"op": "draw", "rows": ["#"], "legend": {"#": {"decor": "fence", "decor_layer": 300}}}])", "op 0: at most 4 decor layers"},
        {"town", R"([{"op": "draw", "rows": ["#"], "legend": {"#": {"area": "crate"}}}])",
         "op 0: legend '#': crate is not an edge set: it has no crate_in_se tile"},
        {"town", R"([{"op": "draw", "rows": ["#"], "legend": {"#": {"area": "tiles_dungeon/tileset:floor"}}}])",
         "op 0: legend '#': tiles_dungeon/tileset:floor is not an edge set: it has no tiles_dungeon/tileset:floor_in_se tile"},
        {"town", R"([{"op": "draw", "rows": ["#"], "legend": {"#": {"area": "lava"}}}])",
         "op 0: legend '#': lava's edge tiles aren't in the stock order"},
        {"town", R"([{"op": "event", "id": "x"}])", "op 0: an event op has an \"event\""},
        {"town", R"([{"op": "event", "event": {"x": 0}}])", "op 0: the event has no id"},
        {"town", R"([{"op": "event", "event": {"id": "far", "x": 9, "y": 0, "pages": []}}])",
         "op 0: (9, 0) is off the map; the event is left out"},
        {"town", R"([{"op": "remove_event", "id": 3}])", "op 0: remove_event names an id"},
        {"town", R"([{"op": "remove_event", "id": "gate"}])", "op 0: no event has this id"},
        {"town", R"([{"op": "resize", "size": [3]}])", "op 0: size is [width, height] in tiles"},
    };
    // `ASSERT_FALSE` ends the test at the first list that is wrongly accepted, since there would
    // be no error to read on the next line.
    for (const Case& c : cases) {
        auto edit = run(maps, c.ops, c.id);
        ASSERT_FALSE(edit) << c.ops;
        EXPECT_EQ(edit.error(), c.error) << c.ops;
    }
    // A map that doesn't load is refused even for "delete", which needs nothing of its content.
    // Only the start is compared, as the rest is the loader's own reason.
    EXPECT_TRUE(run(doc_maps({{"town", R"({"size": 3})"}}), R"([{"op": "delete"}])")
                    .error()
                    .starts_with("map town doesn't load: "));
}

TEST(MapOps, NewSetAndDelete) {
    const DocMaps maps = doc_maps({{"town", town}});
    // With only a size given, the name falls back to the map id, the tileset to the town sheet,
    // and the ground to 10 * 8 = 80 empty cells.
    const TileMap made = sent(run(maps, R"([{"op": "new", "size": [10, 8]}])", "cave"));
    EXPECT_EQ(made.name, "cave");
    EXPECT_EQ(made.width * made.height, 80u);
    EXPECT_EQ(made.tile_px, 32u);
    EXPECT_EQ(made.tileset_refs, std::vector<std::string>{"stock:tiles_town/tileset"});
    EXPECT_EQ(made.ground, std::vector<std::uint32_t>(80, 0));
    EXPECT_TRUE(made.events.empty() && made.decor.empty() && !made.hub);

    // A new map replaces the old one, events included; so does delete then new.
    for (const char* ops : {R"([{"op": "new", "size": [2, 2], "fill": "grass", "tileset": "", "hub": true}])",
                            R"([{"op": "delete"}, {"op": "new", "size": [2, 2], "fill": "grass", "tileset": "", "hub": true}])"}) {
        const TileMap again = sent(run(maps, ops));
        EXPECT_TRUE(again.events.empty()) << ops;
        // The old name was "Town" with a capital; getting the id instead shows that the name isn't
        // carried over from the replaced map.
        EXPECT_EQ(again.name, "town");
        EXPECT_TRUE(again.hub);
        // The fill's sheet joins the references that the empty tileset left empty.
        EXPECT_EQ(again.tileset_refs, std::vector<std::string>{"stock:tiles_town/tileset"});
        // Grass is frame 0 of the first sheet, yet its tile number is 1, because 0 stands for an
        // empty cell.
        EXPECT_EQ(again.ground, std::vector<std::uint32_t>(4, 1));
    }

    // "set" touches only the keys it is given, so the encounters survive. An empty name is kept as
    // it is, and a background that isn't text raises no error and leaves the field unset.
    const TileMap renamed = sent(run(maps, R"([{"op": "set", "name": "", "hub": 1, "music": "theme", "background": 4}])"));
    EXPECT_EQ(renamed.name, "");
    EXPECT_EQ(renamed.encounters, "forest");
    EXPECT_EQ(renamed.music, "theme");
    EXPECT_FALSE(renamed.background);
    // Unlike the name, an empty text here clears the optional field.
    EXPECT_FALSE(sent(run(maps, R"([{"op": "set", "encounters": ""}])")).encounters);

    // Deleting an already deleted map is accepted, while "set" after "delete" is refused in the
    // table above.
    auto deleted = run(maps, R"([{"op": "delete"}, {"op": "delete"}])");
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->op.id, "town");
    EXPECT_FALSE(deleted->op.map);
}

TEST(MapOps, TileNamesAndSheets) {
    TileMap bare;
    // The map's own image holds the first sheet slot, so a stock sheet joins as the second, whose
    // numbers start after 4096: grass is 4096 + 0 + 1 = 4097.
    bare.tileset_refs = {"images/own.png"};
    const TileNames names = small_names();
    struct Case {
        std::string name;
        std::string result;
    };
    // Each case starts again from `bare`, which the lookup doesn't change, so the dungeon sheet
    // also lands in the second slot and its crate is 4096 + 3 + 1 = 4100. The sheet is what stands
    // before the first colon, written without "stock:"; with that prefix the sheet reads as
    // "stock", hence "stock:stock" in the message.
    for (const Case& c : {Case{"", "0"}, Case{"empty", "0"}, Case{"grass", "4097"},
                          Case{"tiles_dungeon/tileset:crate", "4100"}, Case{"stock:tiles_dungeon/tileset:crate", "no stock tileset stock:stock"},
                          Case{"crate", "crate is in several tilesets; write one of tiles_town/tileset:crate, tiles_dungeon/tileset:crate"},
                          Case{"stock:crate", "no stock tileset stock:stock"},
                          Case{"tiles_cave/tileset:crate", "no stock tileset stock:tiles_cave/tileset"},
                          Case{"tiles_town/tileset:moss", "stock:tiles_town/tileset has no tile moss"}}) {
        auto resolved = resolve_tile_name(bare, c.name, names);
        EXPECT_EQ(resolved ? std::to_string(resolved->second) : resolved.error(), c.result) << c.name;
    }
    // A plain name looks in the map's own sheets first.
    TileMap dungeon;
    // Crate is in both stock sheets, but only this one is referenced, so the name isn't ambiguous:
    // frame 3 gives 4, and no reference is added.
    dungeon.tileset_refs = {"stock:tiles_dungeon/tileset"};
    auto crate = resolve_tile_name(dungeon, "crate", names);
    ASSERT_TRUE(crate);
    EXPECT_EQ(crate->second, 4u);
    EXPECT_EQ(crate->first.tileset_refs.size(), 1u);

    TileMap full;
    // All 16 places are taken, so the sheet that grass needs would be the 17th.
    for (int i = 0; i < 16; ++i) full.tileset_refs.push_back("images/t" + std::to_string(i) + ".png");
    EXPECT_EQ(resolve_tile_name(full, "grass", names).error(),
              "at most 16 tilesets; stock:tiles_town/tileset doesn't fit");
    // Fifteen sheets leave one place. Legend entry 'a' takes it for the town sheet, and 'b' then
    // fails, although no row uses it: legend entries are resolved on the same growing map whether
    // drawn or not.
    const DocMaps maps = doc_maps({{"m", R"({"size": [1, 1], "tileset_refs": [)" + [] {
                                             std::string refs;
                                             for (int i = 0; i < 15; ++i) refs += std::string(i ? "," : "") + "\"images/t" + std::to_string(i) + ".png\"";
                                             return refs;
                                         }() + "]}"}});
    EXPECT_EQ(run(maps, R"([{"op": "draw", "rows": ["a"], "legend": {"a": "grass", "b": "floor"}}])", "m").error(),
              "op 0: legend 'b': at most 16 tilesets; stock:tiles_dungeon/tileset doesn't fit");
}

TEST(MapOps, DrawRectAndFill) {
    const DocMaps maps = doc_maps({{"town", town}});
    // x given as a text counts as 0; spaces past the edge are allowed.
    const TileMap drawn = sent(run(maps, R"([{"op": "draw", "x": "3", "y": 1, "rows": ["f     "],
        "legend": {"f": {"overhead": "fence", "solid": true, "decor": "crate", "decor_layer": 1, "other": 5}}}])"));
    // Cells are stored row by row, so (0, 1) on a map 3 wide is index 1 * 3 + 0 = 3. Fence is
    // frame 14, hence 15.
    EXPECT_EQ(drawn.overhead, (std::vector<std::uint32_t>{0, 0, 0, 15, 0, 0}));
    EXPECT_EQ(drawn.collision, (std::vector<std::uint8_t>{0, 0, 0, 1, 0, 0}));
    // Drawing on decor layer 1 also creates layer 0 beneath it, so there are two.
    ASSERT_EQ(drawn.decor.size(), 2u);
    EXPECT_EQ(drawn.decor[1], (std::vector<std::uint32_t>{0, 0, 0, 16, 0, 0}));
    // A space leaves its cell as it was instead of clearing it.
    EXPECT_EQ(sent(run(maps, R"([{"op": "draw", "rows": ["   ", "   "]}])")).ground, std::vector<std::uint32_t>(6, 1));

    // Water painted as an edge set picks its edge tiles from the neighbours.
    const TileMap pond = sent(run(maps, R"([{"op": "draw", "rows": ["www", "www"], "legend": {"w": {"area": "water"}}}])"));
    // The water set covers frames 1 to 13, so its numbers are 2 to 14; the range is checked, not
    // which edge each cell gets.
    for (std::uint32_t tile : pond.ground) EXPECT_TRUE(tile >= 2 && tile <= 14) << tile;

    // The digits after "decor" are read as a number, so "+02" means layer 2, and the layers below
    // it are created empty.
    const TileMap layered = sent(run(maps, R"([{"op": "rect", "layer": "decor+02", "tile": "fence", "x": 1, "y": 0, "w": 2, "h": 2}])"));
    ASSERT_EQ(layered.decor.size(), 3u);
    EXPECT_EQ(layered.decor[2], (std::vector<std::uint32_t>{0, 15, 15, 0, 15, 15}));
    EXPECT_EQ(layered.decor[0], std::vector<std::uint32_t>(6, 0));
    // On the collision layer `true` counts as 1; row 1 of the map is cells 3 to 5.
    const TileMap solid = sent(run(maps, R"([{"op": "rect", "layer": "collision", "tile": true, "x": 0, "y": 1, "w": 3, "h": 1}])"));
    EXPECT_EQ(solid.collision, (std::vector<std::uint8_t>{0, 0, 0, 1, 1, 1}));

    const DocMaps checker = doc_maps({{"town", R"({"size": [3, 2], "tileset_refs": ["stock:tiles_town/tileset"],
        "layers": {"ground": [1, 2, 1, 2, 1, 2]}})"}});
    // The start cell holds 2 and its left, right and lower neighbours hold 1. The other 2s touch
    // it only at corners, so just one cell changes: the fill spreads along sides, not diagonals.
    EXPECT_EQ(sent(run(checker, R"([{"op": "fill", "tile": "fence", "x": 1, "y": 0}])")).ground,
              (std::vector<std::uint32_t>{1, 15, 1, 2, 1, 2}));
    // A null tile fills with 0, and as the whole ground is one area of 1s, all six cells are
    // emptied.
    EXPECT_EQ(sent(run(maps, R"([{"op": "fill", "layer": "ground", "tile": null, "x": 2, "y": 1}])")).ground,
              std::vector<std::uint32_t>(6, 0));
}

TEST(MapOps, EventsResizeAndDoors) {
    const DocMaps maps = doc_maps({{"town", town}});
    // An event whose id exists is replaced in its place, so "sign" stays first; a new id goes to
    // the end, and removing "well" closes the gap between them.
    const TileMap replaced = sent(run(maps, R"([{"op": "event", "event": {"id": "sign", "x": 1, "y": 0, "pages": []}},
        {"op": "event", "event": {"id": "gate", "x": 0, "y": 1, "pages": []}}, {"op": "remove_event", "id": "well"}])"));
    ASSERT_EQ(replaced.events.size(), 2u);
    EXPECT_EQ(replaced.events[0].id, "sign");
    EXPECT_EQ(replaced.events[0].x, 1);
    EXPECT_EQ(replaced.events[1].id, "gate");

    // Only "sign" at (2, 1) falls outside 2 x 1; "well" at (0, 0) stays.
    auto shrunk = run(maps, R"([{"op": "resize", "size": [2, 1]}])");
    EXPECT_EQ(sent(shrunk).events.size(), 1u);
    EXPECT_EQ(shrunk->warnings, std::vector<std::string>{"events[sign]: (2, 1) is off the 2 x 1 map; it was removed"});

    // A door of another map that the edit breaks is a warning; the edit still goes.
    const DocMaps doors = doc_maps({{"town", town}, {"hall", R"({"size": [1, 1], "events": [{"id": "door", "x": 0, "y": 0,
        "pages": [{"commands": [{"cmd": "travel", "map": "town", "x": 2, "y": 1}]}]}]})"}});
    // An empty "set" changes nothing, and the door's target (2, 1) lies inside the 3 x 2 town, so
    // there is nothing to warn of.
    EXPECT_TRUE(run(doors, R"([{"op": "set"}])")->warnings.empty());
    auto broken = run(doors, R"([{"op": "resize", "size": [1, 1]}])");
    ASSERT_TRUE(broken);
    // Removed events come before doors, so the first warning is for "sign" and the second for the
    // hall's door; the size is asserted because the next line indexes the list.
    ASSERT_EQ(broken->warnings.size(), 2u);
    EXPECT_TRUE(broken->warnings[1].starts_with("warning: maps/hall.json: events[door].pages[0]: its door ")) << broken->warnings[1];
    EXPECT_TRUE(broken->op.map);
}

}  // namespace
}  // namespace dravo::mcp_tools
