/*
 * Checks what `parse_map_file` refuses, what it mends silently and what it warns about, then
 * `new_tile_map` and `is_map_id`. Most cases run from JSON text through `json` to the reader, and
 * `texts` turns the issues into strings, so path, wording and order are compared together. The
 * helpers `map4` and `zeros` build just enough of a file to make one rule fail.
 */
#include "morva/morva-tilemap/read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravo/dravo-package/values/data_text.h"

namespace morva::tilemap {
namespace {

// An `ASSERT_` macro can't be used in a function that returns a value. Bad text is therefore
// recorded as a failure and a default `DataValue` lets the test run on.
DataValue json(const std::string& text) {
    auto v = dravo::package::parse_json_value("test", text);
    EXPECT_TRUE(v) << text;
    return v ? *v : DataValue();
}

std::vector<std::string> texts(const Issues& issues) {
    std::vector<std::string> out;
    for (const Issue& i : issues) out.push_back(i.to_string());
    return out;
}

// A 4 × 4 map around `body` (more keys of the file object).
std::string map4(const std::string& body) {
    // `body` is bare keys without braces or a leading comma. The single reference sets the largest
    // tile to 4096, and a layer needs 16 cells.
    return R"({"size": [4, 4], "tileset_refs": ["images/t.png"])" +
           (body.empty() ? std::string() : ", " + body) + "}";
}

// `last` replaces the final cell, so a bad value sits at index n - 1: zeros(3, "2") is "[0, 0,
// 2]".
std::string zeros(int n, const std::string& last = "0") {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += (i ? ", " : "") + (i == n - 1 ? last : std::string("0"));
    return s + "]";
}

TEST(MapFile, ProblemsAtTheirPaths) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> problems;
    };
    // A layer stops at its first bad cell, so -1 at cell 1 hides 9999 at cell 15. Five decor
    // layers give one problem, though none of them is a list. Events are different: each bad one
    // is reported and reading goes on. A trigger of 3 passes, since just an unknown text is
    // refused. A bad size counts as 0 x 0 for the layers, so a single cell is already too many.
    const Case cases[] = {
        {"a list", "[1]", {"maps/town.json: : a map file is a JSON object"}},
        {"no size", "{}", {"maps/town.json: size: size is [width, height] in tiles"}},
        {"one side", R"({"size": [4]})", {"maps/town.json: size: size is [width, height] in tiles"}},
        {"size as text", R"({"size": "4x4"})",
         {"maps/town.json: size: size is [width, height] in tiles"}},
        {"129", R"({"size": [129, 4]})",
         {"maps/town.json: size: each side is a whole number from 1 to 128"}},
        {"0", R"({"size": [0, 4]})",
         {"maps/town.json: size: each side is a whole number from 1 to 128"}},
        {"4.5", R"({"size": [4.5, 4]})",
         {"maps/town.json: size: each side is a whole number from 1 to 128"}},
        {"text side", R"({"size": [4, "4"]})",
         {"maps/town.json: size: each side is a whole number from 1 to 128"}},
        {"a tile past the tileset", map4(R"("layers": {"ground": )" + zeros(16, "4097") + "}"),
         {"maps/town.json: layers.ground: cell 15 is not 0 (empty) or a tile from 1 to 4096"}},
        {"no tileset", R"({"size": [1, 2], "layers": {"ground": [0, 1]}})",
         {"maps/town.json: layers.ground: cell 1 is not 0: the map has no tileset_refs"}},
        {"15 cells", map4(R"("layers": {"ground": )" + zeros(15) + "}"),
         {"maps/town.json: layers.ground: has 15 cells; the map's size needs 16"}},
        {"two bad cells, one problem",
         map4(R"("layers": {"overhead": [0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9999]})"),
         {"maps/town.json: layers.overhead: cell 1 is not 0 (empty) or a tile from 1 to 4096"}},
        {"tile_px 300", map4(R"("tile_px": 300)"),
         {"maps/town.json: tile_px: must be a whole number from 8 to 256"}},
        {"five decor layers", map4(R"("layers": {"decor": [1, 2, 3, 4, 5]})"),
         {"maps/town.json: layers.decor: at most 4 decor layers"}},
        {"a solid 2", map4(R"("collision": )" + zeros(16, "2")),
         {"maps/town.json: collision: cell 15 is not 0 (passable) or 1 (solid)"}},
        {"bad refs", R"({"size": [1, 1], "tileset_refs": ["", 3]})",
         {"maps/town.json: tileset_refs[0]: an image path or a stock: reference",
          "maps/town.json: tileset_refs[1]: an image path or a stock: reference"}},
        {"refs not a list", R"({"size": [1, 1], "tileset_refs": "a.png"})",
         {"maps/town.json: tileset_refs: a list of image paths or stock: references"}},
        {"event ids and places",
         map4(R"("events": [{"x": 0, "y": 0}, {"id": -1, "x": 0, "y": 0}, {"id": "", "x": 0, "y": 0},
               {"id": "a", "x": 1, "y": 1}, {"id": "a", "x": 2, "y": 2}, {"id": "b", "x": 1.5, "y": 0},
               {"id": "c", "x": 0, "y": 0, "pages": [{"trigger": "use"}, {"trigger": 3},
               {"commands": 4}]}, {"id": "d", "x": 0, "y": 0, "pages": 5}])"),
         {"maps/town.json: events[0].id: every event has an id",
          "maps/town.json: events[1].id: every event has an id",
          "maps/town.json: events[]: an event id is 1 to 32 bytes",
          "maps/town.json: events[a]: two events have this id",
          "maps/town.json: events[b]: x and y are whole tile numbers",
          "maps/town.json: events[c].pages[0]: trigger \"use\" is not press, touch, enter or "
          "parallel",
          "maps/town.json: events[c].pages[2]: commands is a list",
          "maps/town.json: events[d]: pages is a list"}},
        {"a bad size makes every layer report", R"({"size": [0, 0], "layers": {"ground": [1]}})",
         {"maps/town.json: size: each side is a whole number from 1 to 128",
          "maps/town.json: layers.ground: has 1 cells; the map's size needs 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto read = parse_map_file("town", json(c.text));
        ASSERT_FALSE(read);
        // The lists must match in order and length, so an extra problem fails the case just as a
        // missing one does.
        EXPECT_EQ(texts(read.error()), c.problems);
    }
}

TEST(MapFile, ReadsAValidMapWithItsDefaultsAndWarnings) {
    // Several values here have the wrong type or are null, yet they fall back to defaults without
    // a problem or a warning.
    auto read = parse_map_file("town", json(R"({
        "size": [20, 1], "name": "Town", "tile_px": 16.5, "hub": 1, "music": "m.ogg",
        "layers": {"ground": null, "decor": [null]},
        "events": [{"id": 7, "x": 3, "y": 0, "pages": [{"sprite": "", "prompt": "Hi", "solid": true,
                    "commands": [{"cmd": "say"}]}, 5]},
                   {"id": "gone", "x": 20, "y": 3},
                   {"id": "gone", "x": 1, "y": 0}]})"));
    ASSERT_TRUE(read) << texts(read.error()).front();
    const TileMap& m = read->map;
    EXPECT_EQ(m.name, "Town");
    // 16.5 isn't a whole number and gives the default 32, whereas a whole number out of range,
    // such as 300, is refused.
    EXPECT_EQ(m.tile_px, 32u);
    // The file holds the number 1, not true, so the flag stays off.
    EXPECT_FALSE(m.hub);
    EXPECT_EQ(m.music, "m.ogg");
    // A null layer becomes a full one of 20 x 1 empty cells; the null inside "decor" does the same
    // and still counts as a layer.
    EXPECT_EQ(m.ground.size(), 20u);
    ASSERT_EQ(m.decor.size(), 1u);
    EXPECT_EQ(m.decor[0].size(), 20u);
    ASSERT_EQ(m.events.size(), 2u);
    // A whole number is accepted as an id and kept as its digits.
    EXPECT_EQ(m.events[0].id, "7");
    ASSERT_EQ(m.events[0].pages.size(), 2u);
    // An empty sprite text counts as no sprite.
    EXPECT_FALSE(m.events[0].pages[0].sprite);
    EXPECT_EQ(m.events[0].pages[0].prompt, "Hi");
    EXPECT_TRUE(m.events[0].pages[0].solid);
    EXPECT_EQ(m.events[0].pages[0].commands.size(), 1u);
    // The second page is the number 5; it keeps its place as a default page, so the page count
    // doesn't shift.
    EXPECT_EQ(m.events[0].pages[1], EventPage{});
    // The off-map event is left out with a warning; a later one of its id is kept.
    EXPECT_EQ(m.events[1].id, "gone");
    EXPECT_EQ(texts(read->warnings),
              std::vector<std::string>{
                  "maps/town.json: events[gone]: (20, 3) is off the map; the event is left out"});
    // The dropped event is kept here as it was read, which lets a later write put it back in the
    // file.
    EXPECT_EQ(m.off_map_events.size(), 1u);
}

TEST(MapFile, NamesIdsAndTheLargestTiles) {
    // A 130-byte name whose 128th and 129th bytes are one character is cut to 127 bytes.
    std::string name(127, 'a');
    // These two bytes are one character. A plain cut at 128 bytes would keep its first half and
    // leave invalid UTF-8, so the cut moves back to 127. The reader shortens a long name where
    // `new_tile_map` refuses it.
    name += "\xc3\xa9";
    name += "b";
    auto read = parse_map_file("n", json(R"({"size": [1, 1], "name": ")" + name + R"("})"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->map.name, std::string(127, 'a'));

    auto big = parse_map_file(
        "n", json(R"({"size": [1, 1], "events": [{"id": 1e30, "x": 0, "y": 0}]})"));
    ASSERT_TRUE(big);
    // 1e30 doesn't fit in 64 bits and is held at the largest unsigned value.
    EXPECT_EQ(big->map.events[0].id, "18446744073709551615");

    // 17 references fail the read, but values up to 4096 × 17 pass the layer rule.
    std::string refs;
    for (int i = 0; i < 17; ++i) refs += std::string(i ? ", " : "") + "\"images/t.png\"";
    // 69632 is 4096 × 17. The layer is checked against the full count of references, so the excess
    // reference is the one problem and not also the cell.
    auto many = parse_map_file(
        "n", json(R"({"size": [1, 1], "layers": {"ground": [69632]}, "tileset_refs": [)" + refs +
                  "]}"));
    ASSERT_FALSE(many);
    EXPECT_EQ(texts(many.error()),
              std::vector<std::string>{"maps/n.json: tileset_refs: at most 16 tilesets"});
    // 128 is the largest side allowed, and size is the one key a file must have.
    EXPECT_TRUE(parse_map_file("n", json(R"({"size": [128, 128]})")));
}

TEST(MapFile, NewMapsRefuseWhatTheReaderWould) {
    auto made = new_tile_map("town", "Town", 3, 2, "images/t.png", 5);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->ground, std::vector<std::uint32_t>(6, 5));
    EXPECT_EQ(made->collision, std::vector<std::uint8_t>(6, 0));
    EXPECT_TRUE(made->decor.empty());
    // With no reference there is no tile to draw, so the fill of 5 is dropped to 0 instead of
    // being refused.
    auto no_ref = new_tile_map("town", "Town", 2, 2, "", 5);
    ASSERT_TRUE(no_ref);
    EXPECT_EQ(no_ref->ground, std::vector<std::uint32_t>(4, 0));

    struct Case {
        const char* what;
        std::string id;
        std::string name;
        std::uint32_t width;
        std::uint32_t fill;
        std::string issue;
    };
    // Each case breaks one rule and keeps the rest valid; the height is 4 throughout. A bad id is
    // reported under plain "maps", because no file path can be made from it.
    const Case cases[] = {
        {"a path in the id", "../x", "X", 4, 0, "maps: \"../x\" is not a map id: [a-z0-9_-]{1,32}"},
        {"side 0", "t", "T", 0, 0, "maps/t.json: size: each side is a whole number from 1 to 128"},
        {"side 129", "t", "T", 129, 0,
         "maps/t.json: size: each side is a whole number from 1 to 128"},
        {"a long name", "t", std::string(129, 'n'), 4, 0,
         "maps/t.json: name: a name is at most 128 bytes"},
        {"a fill past the tileset", "t", "T", 4, 4097,
         "maps/t.json: layers.ground: 4097 is not 0 (empty) or a tile from 1 to 4096"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto refused = new_tile_map(c.id, c.name, c.width, 4, "images/t.png", c.fill);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().to_string(), c.issue);
    }
}

TEST(MapFile, MapIdsAreTheFileNameRule) {
    // 32 bytes is the longest id allowed; the refused list adds one more byte to it.
    const std::string longest(32, 'z');
    for (const std::string& id : {std::string("town"), std::string("cave-2"), std::string("a_b"),
                                 std::string("-"), longest}) {
        EXPECT_TRUE(is_map_id(id)) << id;
    }
    // The last id is refused for its bytes outside ASCII, not for its length.
    for (const std::string& id : {std::string(""), longest + "z", std::string("Town"),
                                 std::string("a b"), std::string("../x"), std::string("caf\xc3\xa9")}) {
        EXPECT_FALSE(is_map_id(id)) << id;
    }
    EXPECT_TRUE(new_tile_map("map-b", "B", 1, 1, "", 0));
}

}  // namespace
}  // namespace morva::tilemap
