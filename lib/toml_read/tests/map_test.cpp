#include "lib/toml_read/map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace toml_read {
namespace {

struct Thing {
    std::string id;
    float size = 0;
    std::uint32_t bytes = 0;
    bool flag = false;
    std::array<float, 3> at{};
    std::vector<std::string> tags{"default"};
};

constexpr Field<Thing> thing_fields[] = {
    {"id", true, [](const Node& n, Thing& t) { return into(t.id, read_string(n)); }},
    {"size", true, [](const Node& n, Thing& t) { return into(t.size, read_f32(n)); }},
    {"bytes", true, [](const Node& n, Thing& t) { return into(t.bytes, read_u32(n)); }},
    {"flag", true, [](const Node& n, Thing& t) { return into(t.flag, read_bool(n)); }},
    {"at", true, [](const Node& n, Thing& t) { return into(t.at, read_f32s<3>(n)); }},
    {"tags", false,
     [](const Node& n, Thing& t) {
         return into(t.tags, read_sequence<std::string>(n, read_string));
     }},
};

Mapped<Thing> read_thing(const std::string& text) {
    auto doc = parse(text);
    if (!doc) return std::unexpected(doc.error());
    const Node* node = doc->find("thing");
    if (node == nullptr) return std::unexpected(Problem{{}, 1, "no thing"});
    return read_record<Thing>(*node, "Thing", thing_fields);
}

TEST(TomlMap, ReadsTablesAndArrayForms) {
    auto table = read_thing(
        "[thing]\nUNKNOWN = {deep = [1, 2]}\nat = [1, 2, 3, 4]\nid = \"a\"\nsize = 2\n"
        "bytes = 4294967295\nflag = true\n");
    ASSERT_TRUE(table) << table.error().message;
    EXPECT_EQ(table->id, "a");
    EXPECT_EQ(table->size, 2.0f);
    EXPECT_EQ(table->bytes, 4294967295u);
    EXPECT_EQ(table->at, (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(table->tags, std::vector<std::string>{"default"});

    auto array = read_thing("thing = [\"b\", 0.1, 7, false, [0, -0.0, 1e-50], [\"x\"], 99]\n");
    ASSERT_TRUE(array) << array.error().message;
    EXPECT_EQ(array->size, 0.1f);
    EXPECT_TRUE(std::signbit(array->at[1]));
    EXPECT_EQ(array->at[2], 0.0f);
    EXPECT_EQ(array->tags, std::vector<std::string>{"x"});
}

TEST(TomlMap, FailuresNameWhatWasFoundAndExpected) {
    const std::string good_rest = "bytes = 1\nflag = true\nat = [0, 0, 0]\n";
    struct Case {
        const char* name;
        std::string text;
        std::string message;
        Position at;
    };
    const Case cases[] = {
        {"missing in declaration order", "[thing]\nflag = true\n", "missing field `id`", {1, 1}},
        {"missing after reading",
         "[thing]\nid = \"a\"\nsize = 1\nflag = 1\n",
         "invalid type: integer `1`, expected a boolean",
         {4, 8}},
        {"string for f32",
         "[thing]\nid = \"a\"\nsize = \"1\"\n" + good_rest,
         "invalid type: string \"1\", expected f32",
         {3, 8}},
        {"integer past 64 bits for f32",
         "[thing]\nid = \"a\"\nsize = 18446744073709551616\n" + good_rest,
         "invalid type: integer `18446744073709551616`, expected f32",
         {3, 8}},
        {"negative u32",
         "[thing]\nid = \"a\"\nsize = 1\nbytes = -1\n",
         "invalid value: integer `-1`, expected u32",
         {4, 9}},
        {"u32 too large",
         "[thing]\nid = \"a\"\nsize = 1\nbytes = 4294967296\n",
         "invalid value: integer `4294967296`, expected u32",
         {4, 9}},
        {"float for u32",
         "[thing]\nid = \"a\"\nsize = 1\nbytes = 6258.0\n",
         "invalid type: floating point `6258.0`, expected u32",
         {4, 9}},
        {"short array",
         "[thing]\nid = \"a\"\nsize = 1\nbytes = 1\nflag = true\nat = [1, 2]\n",
         "invalid length 2, expected an array of length 3",
         {6, 6}},
        {"not a sequence",
         "[thing]\nid = \"a\"\nsize = 1\n" + good_rest + "tags = \"x\"\n",
         "invalid type: string \"x\", expected a sequence",
         {7, 8}},
        {"record of the wrong type",
         "thing = 5\n",
         "invalid type: integer `5`, expected struct Thing",
         {1, 9}},
        {"short array form",
         "thing = [\"a\", 1]\n",
         "invalid length 2, expected struct Thing with 6 elements",
         {1, 9}},
        {"sequence for a string",
         "thing = [[1], 1, 1, true, [0, 0, 0], []]\n",
         "invalid type: sequence, expected a string",
         {1, 10}},
    };
    for (const Case& c : cases) {
        const auto thing = read_thing(c.text);
        ASSERT_FALSE(thing) << c.name;
        EXPECT_EQ(thing.error().message, c.message) << c.name;
        EXPECT_EQ(thing.error().at, c.at)
            << c.name << " at " << thing.error().at.line << ":" << thing.error().at.column;
    }
}

TEST(TomlMap, U64TakesTheWholeUnsignedRange) {
    auto doc = parse("a = 18446744073709551615\nb = 18446744073709551616\nc = -1\n");
    ASSERT_TRUE(doc);
    EXPECT_EQ(*read_u64(*doc->find("a")), 18446744073709551615u);
    EXPECT_EQ(read_u64(*doc->find("b")).error().message,
              "invalid value: integer `18446744073709551616`, expected u64");
    EXPECT_EQ(read_u64(*doc->find("c")).error().message,
              "invalid value: integer `-1`, expected u64");
}

TEST(TomlMap, RefusedUnknownKeysNameTheDeclaredOnes) {
    struct Case {
        const char* text;
        std::span<const Field<Thing>> fields;
        const char* message;
    };
    const std::span<const Field<Thing>> all(thing_fields);
    const Case cases[] = {
        {"[thing]\nid = \"a\"\nsiz = 2\n", all.first(3),
         "unknown field `siz`, expected one of `id`, `size`, `bytes`"},
        {"[thing]\nids = 1\n", all.first(2), "unknown field `ids`, expected `id` or `size`"},
        {"[thing]\nids = 1\n", all.first(1), "unknown field `ids`, expected `id`"},
    };
    for (const Case& c : cases) {
        auto doc = parse(c.text);
        ASSERT_TRUE(doc);
        const auto thing =
            read_record<Thing>(*doc->find("thing"), "Thing", c.fields, {}, UnknownKeys::refuse);
        ASSERT_FALSE(thing) << c.text;
        EXPECT_EQ(thing.error().message, c.message);
        EXPECT_EQ(thing.error().at.line, 3u - (c.fields.size() < 3 ? 1u : 0u));
    }
}

}  // namespace
}  // namespace toml_read
