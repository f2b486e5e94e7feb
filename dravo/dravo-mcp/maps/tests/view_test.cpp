/*
 * Drives map_summaries and map_view with small maps written as JSON text, and checks the sheet
 * filter behind tile_names_of and stock_tile_names. The helpers put the text together, doc_maps
 * turns it into a DocMaps, and the results are mostly compared as dumped JSON, so member order and
 * number form count as well as values. small_names stands in for the stock names where a legend is
 * checked, which keeps those expectations apart from the real library.
 */
#include "dravo/dravo-mcp/maps/view.h"

#include <gtest/gtest.h>

#include "dravo/dravo-mcp/maps/tests/map_fixtures.h"

namespace dravo::mcp_tools {
namespace {

using mcp::Json;
using testing::doc_maps;
using testing::small_names;

// Repeats one cell text: cells(3, "0") gives "[0,0,0]", and n = 0 gives "[]".
std::string cells(int n, const std::string& body) {
    std::string out = "[";
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + body;
    return out + "]";
}

// A map of the given size on the town sheet with these layers, and more members.
std::string map_text(int w, int h, const std::string& layers, const std::string& more = "") {
    // An empty `more` adds no comma, so the text stays valid JSON with or without further members.
    return "{\"size\": [" + std::to_string(w) + ", " + std::to_string(h) +
           "], \"tileset_refs\": [\"stock:tiles_town/tileset\"], \"layers\": " + layers +
           (more.empty() ? "" : ", " + more) + "}";
}

// The parameter hides the helper `cells` here; it takes a finished array such as "[0, 0]".
std::string ground(const std::string& cells) { return "{\"ground\": " + cells + "}"; }

// Covers the order of summaries, the silent skipping of a map that fails to load, and the error
// map_view gives for that same map.
TEST(MapView, SummariesInIdOrderWithoutMapsThatDoNotLoad) {
    EXPECT_EQ(map_summaries({}).dump(), R"({"maps":[]})");
    const DocMaps maps = doc_maps({{"town", map_text(1, 1, ground("[0]"), R"("name": "Town", "hub": true, "encounters": "forest", "events": [{"id": "a", "x": 0, "y": 0}])")},
                                   {"cave", map_text(2, 1, ground("[0, 0]"))},
                                   {"map_a", map_text(1, 1, ground("[0]"))},
                                   {"map-b", map_text(1, 1, ground("[0]"))},
                                   {"broken", R"({"size": "big"})"}});
    const Json summaries = map_summaries(maps);
    Json ids = Json::array();
    for (const Json& summary : summaries["maps"]) ids.push_back(summary["id"]);
    // The order is by bytes of the id, not by insertion: "-" (0x2D) sorts before "_" (0x5F), so
    // map-b precedes map_a. "broken" would sort first but is left out.
    EXPECT_EQ(ids.dump(), R"(["cave","map-b","map_a","town"])");
    // Index 3 is town, last of the four that load. Its events member is a count, not the list.
    EXPECT_EQ(summaries["maps"][3].dump(),
              R"({"encounters":"forest","events":1,"hub":true,"id":"town","name":"Town","size":[1,1]})");
    auto broken = map_view(maps, "broken", small_names());
    ASSERT_FALSE(broken);
    // Only the prefix is pinned, since the rest is the map reader's own wording.
    EXPECT_TRUE(broken.error().starts_with("map broken doesn't load: ")) << broken.error();
    // Maps are looked up by id with exact case; "Town" is this map's name, its id is "town".
    EXPECT_EQ(map_view(maps, "Town", small_names()).error(), "no map Town");
}

// One 3 by 2 map takes a tile through letter, row and legend, and shows which letters a second
// layer reuses.
TEST(MapView, RowsLegendCollisionAndEvents) {
    // Tile 1 is grass, 2 water, 17 and 4096 unnamed frames; the overhead layer reuses 2.
    const DocMaps maps = doc_maps({{"town", map_text(3, 2, R"({"ground": [1, 2, 0, 17, 4096, 1], "overhead": [0, 0, 2, 0, 0, 0]})",
                                                     R"("collision": [1, 0, 0, 0, 0, 1],
                                                        "events": [{"id": "sign", "x": 2, "y": 1, "pages": [], "z": {"b": 1, "a": 2}}])")}});
    auto view = map_view(maps, "town", small_names());
    ASSERT_TRUE(view) << view.error();
    // Six cells at width 3 make two rows. Letters go out as tiles first appear: 1 is a, 2 is b, 17
    // is c, 4096 is d; the 0 is a space, and the closing 1 gets its a again.
    EXPECT_EQ((*view)["ground"].dump(), R"(["ab ","cda"])");
    // Tile 2 keeps the b it got in the ground layer. An empty row is still three spaces, so x
    // stays readable from the position.
    EXPECT_EQ((*view)["overhead"].dump(), R"(["  b","   "])");
    EXPECT_EQ((*view)["decor"].dump(), "[]");
    EXPECT_EQ((*view)["collision"].dump(), R"(["#..","..#"])");
    // Frames count from 0 and tiles from 1, so the unnamed tiles 17 and 4096 show as #16 and
    // #4095.
    EXPECT_EQ((*view)["legend"].dump(),
              R"({"a":"tiles_town/tileset:grass","b":"tiles_town/tileset:water","c":"tiles_town/tileset#16","d":"tiles_town/tileset#4095"})");
    // Events pass through data_to_json: 2 comes out as 2.0, and the members of z are sorted
    // although stored as b, a.
    EXPECT_EQ((*view)["events"].dump(), R"([{"id":"sign","pages":[],"x":2.0,"y":1.0,"z":{"a":2.0,"b":1.0}}])");
    EXPECT_EQ((*view)["size"].dump(), "[3,2]");
    EXPECT_EQ((*view)["tilesets"].dump(), R"(["stock:tiles_town/tileset"])");
    EXPECT_EQ((*view)["rows_note"], "row 0 is y = 0; character i of a row is x = i; a space is empty");
    EXPECT_TRUE((*view)["music"].is_null());
    // Pins the member count, so adding a member to the view means changing this number too.
    EXPECT_EQ(view->size(), 15u);
}

// Tile 1 is frame 0 of the first sheet in each case; only the reference differs, and with it
// whether a name is found.
TEST(MapView, LegendDescriptionsByReference) {
    struct Case {
        std::string refs;
        std::string legend;
    };
    // The doubled prefix is stripped for display, but the lookup uses the whole reference, finds
    // no sheet and falls back to "#0".
    for (const Case& c : {Case{R"(["stock:stock:tiles_town/tileset"])", R"({"a":"tiles_town/tileset#0"})"},
                          Case{R"(["images/tiles.png"])", R"({"a":"images/tiles.png#0"})"},
                          Case{R"(["stock:tiles_dungeon/tileset"])", R"({"a":"tiles_dungeon/tileset:floor"})"}}) {
        const DocMaps maps = doc_maps({{"m", R"({"size": [1, 1], "tileset_refs": )" + c.refs + R"(, "layers": {"ground": [1]}})"}});
        auto view = map_view(maps, "m", small_names());
        ASSERT_TRUE(view) << view.error();
        EXPECT_EQ((*view)["legend"].dump(), c.legend) << c.refs;
    }
}

// Fills the alphabet exactly, then goes one tile past it.
TEST(MapView, AtMostTheAlphabetsDistinctTiles) {
    EXPECT_EQ(legend_alphabet.size(), 86u);
    std::string cells86 = "[";
    for (int i = 1; i <= 86; ++i) cells86 += (i > 1 ? "," : "") + std::to_string(i);
    cells86 += "]";
    const DocMaps fits = doc_maps({{"m", map_text(86, 1, "{\"ground\": " + cells86 + "}")}});
    auto view = map_view(fits, "m", small_names());
    ASSERT_TRUE(view) << view.error();
    // Tiles 1 to 86 appear in rising order, so the single row spells out the alphabet itself.
    EXPECT_EQ((*view)["ground"][0], std::string(legend_alphabet));
    // The legend object is ordered by key, not by tile: "!" has the lowest byte value in the
    // alphabet, so it comes before "a".
    EXPECT_EQ((*view)["legend"].begin().key(), "!");
    // One more distinct tile in the overhead layer is one too many.
    const DocMaps over = doc_maps({{"m", map_text(86, 1, "{\"ground\": " + cells86 + ", \"overhead\": " + cells(86, "87") + "}")}});
    // The ground layer already took 86 characters and the layers share them, so tile 87 gets none
    // and the whole view fails.
    EXPECT_EQ(map_view(over, "m", small_names()).error(), "map m has more distinct tiles than get_map can show");
}

// Each variant changes what should exclude it from the names: frame size, set or lack of tile
// names. The second half checks the built-in library.
TEST(StockTileNames, TileSheetsOfTheLibrary) {
    package::StockImage sheet{.set = "tiles_x", .name = "tileset", .frame = {32, 32}};
    sheet.tiles = {{"a", 0}, {"b", 3}};
    package::StockImage big = sheet;
    // A name of its own keeps this sheet from sharing the first one's reference, so a wrongly kept
    // sheet would show up as a second entry.
    big.name = "big";
    big.frame = {16, 16};
    package::StockImage other = sheet;
    other.set = "props";
    package::StockImage unnamed = sheet;
    unnamed.name = "unnamed";
    unnamed.tiles.clear();
    const package::StockImage library[] = {sheet, big, other, unnamed};
    // Only the 32 by 32 sheet in a "tiles_" set with named tiles remains, keyed by "stock:", set,
    // "/" and name.
    EXPECT_EQ(tile_names_of(library), (TileNames{{"stock:tiles_x/tileset", {{"a", 0}, {"b", 3}}}}));

    const TileNames& stock = stock_tile_names();
    const TileSheetNames* town = find_sheet(stock, "stock:tiles_town/tileset");
    ASSERT_NE(town, nullptr);
    // These counts follow the stock art; naming or removing tiles there changes them.
    EXPECT_EQ(town->tiles.size(), 45u);
    ASSERT_NE(find_sheet(stock, "stock:tiles_town/rpg_tiles"), nullptr);
    EXPECT_EQ(find_sheet(stock, "stock:tiles_town/rpg_tiles")->tiles.size(), 2u);
    // Comparing addresses shows that both calls return the same object, not equal copies.
    EXPECT_EQ(&stock, &stock_tile_names());
}

}  // namespace
}  // namespace dravo::mcp_tools
