/*
 * Pins the save format from both sides. The SaveValues tests take single values through
 * saved_value_text and read_saved_value_text; the SaveDocuments tests take whole player and world
 * saves through the encoders and parsers. Expected documents and messages are compared as exact
 * text, so a change to a member name, the member order or the wording of an error fails here. Each
 * test builds its own data and shares no state with the others.
 */
#include "morva/morva-blocks/host/save_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace morva::saves {
namespace {

using morva::schema::ValueList;

// Wraps the integer 1 in `depth` lists: 0 gives the bare integer and 2 gives
// {"l":[{"l":[{"i":1}]}]}. With a limit of 8, nested_list(8) is the deepest that can be written
// and nested_list(9) the first refused.
Value nested_list(int depth) {
    Value v = Value::integer(1);
    for (int i = 0; i < depth; ++i) v = Value::list({v});
    return v;
}

TEST(SaveValues, WrittenFormsReadBackAsTheirOwnVariant) {
    struct Case {
        Value value;
        std::string text;
    };
    // Several cases sit on the last accepted value: the smallest int64, enum index 65535, entity
    // id 4294967295 and eight nested lists. 0.1f shows the exact double a float widens to, and 5.0
    // has to keep its ".0".
    const std::vector<Case> cases{
        {Value::boolean(true), R"({"b":true})"},
        {Value::integer(5), R"({"i":5})"},
        {Value::integer(std::numeric_limits<std::int64_t>::min()), R"({"i":-9223372036854775808})"},
        {Value::number(5.0), R"({"f":5.0})"},
        {Value::number(-0.25), R"({"f":-0.25})"},
        {Value::vec3(0.1f, 2.0f, -3.5f), R"({"v3":[0.10000000149011612,2.0,-3.5]})"},
        {Value::rotation(0, 0, 0, 1), R"({"q":[0.0,0.0,0.0,1.0]})"},
        {Value::color(1, 0.5f, 0), R"({"c":[1.0,0.5,0.0]})"},
        {Value::string("hé \"x\""), R"({"s":"hé \"x\""})"},
        {Value::enumeration(65535), R"({"e":65535})"},
        {Value::entity(std::nullopt), R"({"ent":null})"},
        {Value::entity(4294967295u), R"({"ent":4294967295})"},
        {Value::list({Value::integer(1), Value::string("a")}), R"({"l":[{"i":1},{"s":"a"}]})"},
        {Value::list({}), R"({"l":[]})"},
        {nested_list(8),
         R"({"l":[{"l":[{"l":[{"l":[{"l":[{"l":[{"l":[{"l":[{"i":1}]}]}]}]}]}]}]}]})"},
    };
    for (const Case& c : cases) {
        auto text = saved_value_text(c.value);
        // An assert and not an expect, because the next line dereferences the result.
        ASSERT_TRUE(text.has_value()) << c.text;
        EXPECT_EQ(*text, c.text);
        auto back = read_saved_value_text(*text);
        ASSERT_TRUE(back.has_value()) << c.text;
        EXPECT_EQ(*back, c.value) << c.text;
        // The tag is compared as well as the value, so a float 5.0 that came back as the integer 5
        // would fail however equality treats the two.
        EXPECT_EQ(back->tag(), c.value.tag()) << c.text;
    }
}

// Feeds the reader hand-written text, much of it in forms that the writer does not produce. An
// empty `want` means the text has to be refused.
TEST(SaveValues, ReaderTable) {
    struct Case {
        const char* text;
        std::optional<Value> want;
    };
    // Many refusals lie one step past a limit: 9223372036854775808 for an integer, 65536 for an
    // enum, 4294967296 for an entity, and a ninth list that is refused although it is empty. The
    // color with 1e300 is accepted: the number is finite as a double and becomes infinity when
    // narrowed to float.
    const std::vector<Case> cases{
        {R"({"f":5})", Value::number(5.0)},
        {R"({"i":5.0})", std::nullopt},
        {R"({"i":5e0})", std::nullopt},
        {R"({"i":9223372036854775808})", std::nullopt},
        {R"({"e":65536})", std::nullopt},
        {R"({"e":-1})", std::nullopt},
        {R"({"e":1.0})", std::nullopt},
        {R"({"ent":4294967296})", std::nullopt},
        {R"({"ent":-1})", std::nullopt},
        {R"({"v3":[1,2]})", std::nullopt},
        {R"({"v3":[1,2,null]})", std::nullopt},
        {R"({"q":[1,2,3]})", std::nullopt},
        {R"({"c":[1e300,0,0]})", Value::color(std::numeric_limits<float>::infinity(), 0, 0)},
        {R"({"b":1})", std::nullopt},
        {R"({"s":1})", std::nullopt},
        {R"({"f":null})", std::nullopt},
        {R"({"b":true,"i":1})", std::nullopt},
        {R"({})", std::nullopt},
        {R"({"x":1})", std::nullopt},
        {R"([1])", std::nullopt},
        {R"({"l":[{"i":1},{"i":"x"}]})", std::nullopt},
        {R"({"l":{}})", std::nullopt},
        {R"({"l":[{"l":[{"l":[{"l":[{"l":[{"l":[{"l":[{"l":[{"l":[]}]}]}]}]}]}]}]}]})",
         std::nullopt},
    };
    for (const Case& c : cases) {
        auto got = read_saved_value_text(c.text);
        EXPECT_EQ(got.has_value(), c.want.has_value()) << c.text;
        // Both sides are tested before they are dereferenced, so a mismatch is reported by the
        // line above and the loop goes on to the next case.
        if (got && c.want) {
            EXPECT_EQ(*got, *c.want) << c.text;
        }
    }
}

// Covers each reason a value can be refused: NaN or infinity alone, inside a vector, rotation or
// color, or inside a list; nesting one level too deep; and the byte 0xff, which cannot occur in
// UTF-8.
TEST(SaveValues, UnreadableValuesAreNeverWritten) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Value& value :
         {Value::number(nan), Value::number(-HUGE_VAL), Value::vec3(0, inf, 0),
          Value::rotation(0, 0, std::nanf(""), 1), Value::color(inf, 0, 0),
          Value::list({Value::number(nan)}), nested_list(9), Value::string("\xff")}) {
        EXPECT_FALSE(saved_value_text(value).has_value());
    }
}

TEST(SaveDocuments, PlayerSaveRoundTripsWithSortedMembers) {
    PlayerSave save;
    // The keys are given out of order on purpose: "zeta" comes first here, and "alpha" has to come
    // first in the document.
    save.keys = {{"zeta", Value::integer(1)}, {"alpha", Value::string("a")}};
    save.components = {{"Stats", {{"hp", Value::number(10.5)}, {"level", Value::integer(3)}}}};
    EncodedSave encoded = encode_player_save(save, 1700000000, "Ann's data");
    EXPECT_TRUE(encoded.errors.empty());
    EXPECT_EQ(encoded.document,
              R"({"at":1700000000,"components":{"Stats":{"hp":{"f":10.5},"level":{"i":3}}},)"
              R"("keys":{"alpha":{"s":"a"},"zeta":{"i":1}},"v":1})");
    auto back = parse_player_save(encoded.document);
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(back->at, 1700000000u);
    // Compared with a sorted list and not with save.keys, since the reader returns keys in name
    // order. The component fields "hp" and "level" were sorted from the start, so those can be
    // compared directly.
    EXPECT_EQ(back->save.keys,
              (SavedKeys{{"alpha", Value::string("a")}, {"zeta", Value::integer(1)}}));
    EXPECT_EQ(back->save.components, save.components);
}

// One bad value costs only itself: "coins" stands between two refused keys and still has to be
// saved.
TEST(SaveDocuments, ValuesThatCannotBeReadBackAreLeftOutWithALineNamingThem) {
    PlayerSave save;
    save.keys = {{"best", Value::number(std::numeric_limits<double>::infinity())},
                 {"coins", Value::integer(4)},
                 {"deep", nested_list(9)}};
    save.components = {{"Pos", {{"at", Value::vec3(std::nanf(""), 0, 0)}}}};
    EncodedSave encoded = encode_player_save(save, 0, "Ann's data");
    // The lines follow the order of writing, keys as they stand in the vector and then components,
    // and each path leads to the exact field.
    EXPECT_EQ(encoded.errors,
              (std::vector<std::string>{
                  "error: saving Ann's data: left out keys.best: not a finite number",
                  "error: saving Ann's data: left out keys.deep: lists nested deeper than 8",
                  "error: saving Ann's data: left out components.Pos.at: not a finite number"}));
    // The document has to stay readable after values were left out; "coins" is then the one key in
    // it.
    auto back = parse_player_save(encoded.document);
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(back->save.keys, (SavedKeys{{"coins", Value::integer(4)}}));

    WorldSave world;
    // The entity has id 3 but is first in the list, so its error line says entities[0].
    world.entities = {{3, "door", {{"Door", {{"open", Value::number(NAN)}}}}}};
    EncodedSave w = encode_world_document(world);
    EXPECT_EQ(w.errors, (std::vector<std::string>{"error: saving the world: left out "
                                                  "entities[0].components.Door.open: not a "
                                                  "finite number"}));
    EXPECT_TRUE(parse_world_save(w.document).has_value());
}

// The second entity has neither scene id nor components, which pins how both are written: null and
// an empty object. Names are already in order and nothing is left out, so the result can be
// compared with the whole input.
TEST(SaveDocuments, WorldSaveRoundTrips) {
    WorldSave save;
    save.keys = {{"round", Value::integer(2)}};
    save.entities = {{7, "door", {{"Door", {{"open", Value::boolean(true)}}}}},
                     {9, std::nullopt, {}}};
    EncodedSave encoded = encode_world_document(save);
    EXPECT_EQ(
        encoded.document,
        R"({"entities":[{"components":{"Door":{"open":{"b":true}}},"id":7,"scene_id":"door"},)"
        R"({"components":{},"id":9,"scene_id":null}],"keys":{"round":{"i":2}},"v":1})");
    auto back = parse_world_save(encoded.document);
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(*back, save);
}

TEST(SaveDocuments, ReaderRefusals) {
    struct Case {
        const char* text;
        std::string message;
    };
    // The cases follow the order of the checks: top-level object, version, entities, then keys. In
    // the case with two bad keys "zeta" comes first in the text, yet "alpha" is reported, because
    // members are visited in name order.
    const std::vector<Case> world_cases{
        {R"([1])", "a save is a JSON object"},
        {R"({})", "a save names its format version as \"v\""},
        {R"({"v":"1"})", "a save names its format version as \"v\""},
        {R"({"v":-1})", "a save names its format version as \"v\""},
        {R"({"v":1.0})", "a save names its format version as \"v\""},
        {R"({"v":2})", "save format 2 is newer than this server reads"},
        {R"({"v":1,"entities":{}})", "entities is not a list"},
        {R"({"v":1,"entities":[{"id":-3}]})", "an entity has no id"},
        {R"({"v":1,"entities":[{}]})", "an entity has no id"},
        {R"({"v":1,"entities":[7]})", "an entity has no id"},
        {R"({"v":1,"entities":[{"id":4294967296}]})", "an entity id is too large"},
        {R"({"v":1,"entities":[{"id":1,"components":[]}]})", "components is not an object"},
        {R"({"v":1,"entities":[{"id":1,"components":{"Door":3}}]})", "Door is not an object"},
        {R"({"v":1,"entities":[{"id":1,"components":{"Door":{"open":1}}}]})",
         "Door.open is not a saved value"},
        {R"({"v":1,"keys":[]})", "keys is not an object"},
        {R"({"v":1,"keys":{"zeta":1,"alpha":2}})", "keys.alpha is not a saved value"},
        {R"({"v":1,"keys":{"deep":{"l":[{"l":[{"l":[{"l":[{"l":[{"l":[{"l":[{"l":[{"l":[]}]}]}]}]}]}]}]}]}}})",
         "keys.deep is not a saved value"},
    };
    for (const Case& c : world_cases) {
        auto got = parse_world_save(c.text);
        ASSERT_FALSE(got.has_value()) << c.text;
        EXPECT_EQ(got.error(), c.message) << c.text;
    }
    // Texts that are no JSON, or nest past the reader's limit, get the reader's own words and
    // place, for world and player saves alike.
    const std::pair<std::string, std::string> not_json[] = {
        {"{", "not JSON: EOF while parsing an object at line 1 column 1"},
        {"{\"v\":1,\n\"keys\":{\"a\" 1}}", "not JSON: expected `:` at line 2 column 13"},
        {std::string(100000, '[') + std::string(100000, ']'),
         "not JSON: recursion limit exceeded at line 1 column 128"},
        {"{\"v\":1,\"keys\":{\"a\":" + std::string(50000, '[') + std::string(50000, ']') + "}}",
         "not JSON: recursion limit exceeded at line 1 column 145"},
    };
    // In both deep texts the 128th open level is refused. Bare brackets reach it at column 128. In
    // the other text two objects are already open after 19 characters, so the 126th bracket hits
    // the limit, at column 19 + 126 = 145.
    for (const auto& [text, message] : not_json) {
        auto world = parse_world_save(text);
        ASSERT_FALSE(world.has_value());
        EXPECT_EQ(world.error(), message);
        auto player = parse_player_save(text);
        ASSERT_FALSE(player.has_value());
        EXPECT_EQ(player.error(), message);
        EXPECT_FALSE(read_saved_value_text(text).has_value());
    }

    // The version alone makes a valid save: absent keys and entities read as empty.
    auto empty = parse_world_save(R"({"v":1})");
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, WorldSave{});
    // A scene id of the wrong type is dropped and the entity is kept, unlike a bad "id", which
    // refuses the save.
    auto scene_id = parse_world_save(R"({"v":1,"entities":[{"id":2,"scene_id":7}]})");
    ASSERT_TRUE(scene_id.has_value());
    EXPECT_EQ(scene_id->entities.at(0).scene_id, std::nullopt);

    // A negative time is treated like a missing one; the keys beside it still load.
    auto player = parse_player_save(R"({"v":1,"at":-5,"keys":{"a":{"i":1}}})");
    ASSERT_TRUE(player.has_value());
    EXPECT_EQ(player->at, std::nullopt);
    // A rotation needs four numbers, so [1] is refused, and the message names component and field.
    EXPECT_EQ(parse_player_save(R"({"v":1,"components":{"S":{"x":{"q":[1]}}}})").error(),
              "S.x is not a saved value");
}

}  // namespace
}  // namespace morva::saves
