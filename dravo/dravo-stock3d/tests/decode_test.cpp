/*
 * Feeds small TOML texts to decode_stock_file and checks the records or the error text that comes
 * back. The texts are put together from the fixtures' good records with single fields changed, so
 * a refusal can be traced to that change. Accepted input covers defaults, unknown keys and records
 * written as arrays; refused input covers the message and the place it points at. Colliders,
 * colours and clip keys are still plain strings at this stage.
 */
#include "dravo/dravo-stock3d/decode.h"

#include <gtest/gtest.h>

#include "dravo/dravo-stock3d/tests/fixtures.h"

namespace dravo::stock3d {
namespace {

using testing::good_carry;
using testing::good_clip;
using testing::good_material;
using testing::good_model;
using testing::model_text;
using testing::table;
using testing::with;

// The last line of a reader's error text: its message.
std::string message_of(const std::string& error) { return error.substr(error.rfind('\n') + 1); }

// Lists that the text doesn't mention come back empty, and an empty text is a valid library.
TEST(StockDecode, ListsDefaultToEmptyAndKeepDocumentOrder) {
    const auto empty = decode_stock_file("");
    ASSERT_TRUE(empty) << empty.error();
    EXPECT_TRUE(empty->model.empty() && empty->material.empty() && empty->clip.empty() &&
                empty->first_person_carries.empty());

    // The unknown table and the undeclared clip key must be skipped without disturbing the records
    // around them.
    const auto models =
        decode_stock_file(model_text() + model_text({{"id", "\"second\""}}) +
                          table("[other]", {{"anything", "[1, {a = 2}]"}}) +
                          table("[[clip]]", with(good_clip(), {{"undeclared", "\"x\""}})) +
                          table("[[first_person_carries]]", good_carry()));
    ASSERT_TRUE(models) << models.error();
    // Sizes that guard an index are fatal checks, as model[1] and clip[0] are read right after.
    ASSERT_EQ(models->model.size(), 2u);
    EXPECT_EQ(models->model[1].id, "second");
    EXPECT_TRUE(models->material.empty());
    ASSERT_EQ(models->clip.size(), 1u);
    EXPECT_EQ(models->clip[0].keys.size(), 1u);
    EXPECT_EQ(models->first_person_carries[0].item_class, "axe");
    EXPECT_EQ(models->first_person_carries[0].rot[2], 57.0f);
}

// The two marks stand between the first and the second model text, so TOML attaches them to the
// first model. Their shared name is no error here, and both are kept in order.
TEST(StockDecode, ModelRecordsAsWrittenAndTheirDefaults) {
    const auto file = decode_stock_file(
        model_text({{"size", "[1, 2, 3]"}, {"pieces", "[\"b 0 0 0 1 1 1\"]"}}) +
        "\n[[model.marks]]\nname = \"mount\"\nat = [0.5, 1, 0]\nrotation = [0, 0, 0, 1, 0]\n" +
        "extra = {deep = [1, 2]}\n\n[[model.marks]]\nname = \"mount\"\nat = [1, 1, 1]\n"
        "rotation = [0.0, 1.0, 0.0, -0.00000004371139]\n" +
        model_text({{"id", "\"plain\""}, {"collider", "\"pieces\""}, {"undeclared", "42"}}));
    ASSERT_TRUE(file) << file.error();
    const ModelDto& first = file->model[0];
    EXPECT_EQ(first.size, (Vec3{1, 2, 3}));
    // `pieces` is not among the fixture's fields, so the change adds it. The second model names
    // the pieces collider without any piece, and decoding accepts that too.
    EXPECT_EQ(first.pieces, std::vector<std::string>{"b 0 0 0 1 1 1"});
    ASSERT_EQ(first.marks.size(), 2u);
    // The text gives five numbers; the first four make the quaternion and the fifth is ignored.
    // Fewer than four are refused, as a case further down shows.
    EXPECT_EQ(first.marks[0].rotation, (Quat{0, 0, 0, 1}));
    EXPECT_EQ(first.marks[1].at, (Vec3{1, 1, 1}));
    // Compared with the same decimal as a float literal, so the small value must survive reading
    // without being rounded to zero.
    EXPECT_EQ(first.marks[1].rotation.w, -0.00000004371139f);
    EXPECT_EQ(first.zones[0].color, "#c5905d");
    EXPECT_EQ(first.nodes[0].name, "body");
    EXPECT_EQ(first.bytes, 35898u);
    const ModelDto& plain = file->model[1];
    EXPECT_TRUE(plain.pieces.empty());
    EXPECT_TRUE(plain.marks.empty());
}

// A record may also be an array of its fields in declaration order. The model has 16 values for 15
// fields: the 15th, 12, is the triangle count and the extra one is dropped.
TEST(StockDecode, ArrayFormsOfRecords) {
    const auto file = decode_stock_file(
        "model = [[\"a\", \"A model\", \"props\", [\"t\"], [1, 1, 1], \"none\", [1, 1, 1], [], "
        "false, [[\"z\", \"#000000\"]], [[\"body\", [0, 0, 0]]], [[\"m\", [0, 0, 0], [0, 0, 0, "
        "1]]], \"a-0.p3m\", 10, 12, \"ignored\"]]\n"
        "clip = [[\"c\", 1, false, [\"root 0 linear 0 0 0 0 0 0 1 1 1\"]]]\n");
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(file->model[0].marks[0].name, "m");
    EXPECT_EQ(file->model[0].triangles, 12u);
    EXPECT_EQ(file->clip[0].seconds, 1.0f);
}

TEST(StockDecode, RefusedRecordsNameTheFieldOrTheExpectation) {
    struct Case {
        // Printed when a check fails, to tell which row of the table it was.
        const char* name;
        std::string text;
        // The expected last line of the error; the position lines before it aren't compared.
        std::string message;
    };
    // An empty value in `with` leaves the field out, and of several missing fields the first
    // declared is named. 4294967296 is 2^32, one past the largest u32, and the 39-digit integer is
    // 2^128. Undeclared values are skipped, yet their numbers must still be in range. Rows that
    // replace zones or nodes call `table` directly, because model_text would add `[[model.zones]]`
    // and `[[model.nodes]]` after the inline lists, and TOML forbids extending those.
    const Case cases[] = {
        {"material without bytes", table("[[material]]", with(good_material(), {{"bytes", ""}})),
         "missing field `bytes`"},
        {"material without id and bytes",
         table("[[material]]", with(good_material(), {{"id", ""}, {"bytes", ""}})),
         "missing field `id`"},
        {"seconds as a string", table("[[clip]]", with(good_clip(), {{"seconds", "\"1\""}})),
         "invalid type: string \"1\", expected f32"},
        {"tintable as an integer",
         table("[[material]]", with(good_material(), {{"tintable", "1"}})),
         "invalid type: integer `1`, expected a boolean"},
        {"bytes past u32", table("[[material]]", with(good_material(), {{"bytes", "4294967296"}})),
         "invalid value: integer `4294967296`, expected u32"},
        {"negative bytes", table("[[material]]", with(good_material(), {{"bytes", "-1"}})),
         "invalid value: integer `-1`, expected u32"},
        {"float bytes", table("[[material]]", with(good_material(), {{"bytes", "6258.0"}})),
         "invalid type: floating point `6258.0`, expected u32"},
        {"two-number pos",
         table("[[first_person_carries]]", with(good_carry(), {{"pos", "[1, 2]"}})),
         "invalid length 2, expected an array of length 3"},
        {"one clip table", table("[clip]", good_clip()), "invalid type: map, expected a sequence"},
        {"short clip array", "clip = [[\"c\", 1, false]]\n",
         "invalid length 3, expected struct ClipDto with 4 elements"},
        {"model without zones",
         table("[[model]]", good_model()) +
             table("[[model.nodes]]", {{"name", "\"body\""}, {"pivot", "[0, 0, 0]"}}),
         "missing field `zones`"},
        {"model without name and file", model_text({{"name", ""}, {"file", ""}}),
         "missing field `name`"},
        {"three-number rotation",
         model_text() + "\n[[model.marks]]\nname = \"m\"\nat = [0, 0, 0]\nrotation = [0, 0, 1]\n",
         "invalid length 3, expected an array of length 4"},
        {"two-number size", model_text({{"size", "[1, 2]"}}),
         "invalid length 2, expected an array of length 3"},
        {"float triangles", model_text({{"triangles", "920.0"}}),
         "invalid type: floating point `920.0`, expected u32"},
        {"convex as a string", model_text({{"convex", "\"false\""}}),
         "invalid type: string \"false\", expected a boolean"},
        {"string in size", model_text({{"size", "[1, \"2\", 3]"}}),
         "invalid type: string \"2\", expected f32"},
        {"tags not a list", model_text({{"tags", "\"park\""}}),
         "invalid type: string \"park\", expected a sequence"},
        {"a zone of the wrong type",
         table("[[model]]", with(good_model(), {{"zones", "[5]"}, {"nodes", "[]"}})),
         "invalid type: integer `5`, expected struct ZoneDto"},
        {"a model of the wrong type", "model = [5]\n",
         "invalid type: integer `5`, expected struct ModelDto"},
        {"a node of the wrong type",
         table("[[model]]", with(good_model(), {{"zones", "[]"}, {"nodes", "[\"body\"]"}})),
         "invalid type: string \"body\", expected struct NodeDto"},
        {"short model array", "model = [[\"a\", \"b\"]]\n",
         "invalid length 2, expected struct ModelDto with 15 elements"},
        {"skipped integer past 128 bits",
         model_text({{"undeclared", "[{x = 340282366920938463463374607431768211456}]"}}),
         "integer number overflowed"},
        {"skipped float past f64", model_text({{"undeclared", "{a = [1e309]}"}}),
         "floating-point number overflowed"},
        {"bad syntax", "[[model]\n", "expected `]]` after the table name"},
    };
    // A row that decodes by mistake ends the test at once, since error() may be read only when
    // there is no value.
    for (const Case& c : cases) {
        const auto file = decode_stock_file(c.text);
        ASSERT_FALSE(file) << c.name;
        EXPECT_TRUE(file.error().starts_with("TOML parse error at line ")) << c.name;
        EXPECT_EQ(message_of(file.error()), c.message) << c.name << "\n" << file.error();
    }
}

TEST(StockDecode, FailuresPointAtTheirValue) {
    const std::string text = model_text({{"bytes", "-1"}});
    const auto file = decode_stock_file(text);
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error(),
              "TOML parse error at line 12, column 9\n   |\n12 | bytes = -1\n   |         ^^\n"
              "invalid value: integer `-1`, expected u32");
    const auto missing = decode_stock_file("\n[[model]]\nid = \"x\"\n");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().starts_with("TOML parse error at line 2, column 1\n"))
        << missing.error();
}

// A full key has 12 words, as in good_clip; this one has 2 and still decodes unchanged, so the
// decoder doesn't check key texts.
TEST(StockDecode, KeyTextsAreKeptForTheLoader) {
    const auto file =
        decode_stock_file(table("[[clip]]", with(good_clip(), {{"keys", "[\"hand_r 0\"]"}})));
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(file->clip[0].keys[0], "hand_r 0");
}

}  // namespace
}  // namespace dravo::stock3d
