#include "dravo/dravo-package/values/data_text.h"

#include <gtest/gtest.h>

namespace dravo::package {
namespace {

TEST(JsonValues, ReadsIntoKeyOrderedMaps) {
    auto value = parse_json_value("scene.json", R"({"b": 1, "a": [true, null, "x"], "a": 2})");
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, DataValue(DataMap{{"a", 2}, {"b", 1}}));
}

TEST(JsonValues, NumbersAreFloats) {
    struct Case {
        const char* text;
        double number;
    };
    for (const Case& c : std::vector<Case>{{"3", 3.0},
                                           {"3.0", 3.0},
                                           {"-1", -1.0},
                                           {"18446744073709551615", 18446744073709551615.0},
                                           {"-9223372036854775808", -9223372036854775808.0},
                                           {"0.1", 0.1}}) {
        auto value = parse_json_value("x.json", c.text);
        ASSERT_TRUE(value) << c.text;
        ASSERT_NE(value->as_number(), nullptr) << c.text;
        EXPECT_EQ(*value->as_number(), c.number) << c.text;
    }
}

TEST(JsonValues, SyntaxErrorsNameTheFileAndPosition) {
    for (const char* text : {"{\n  \"a\": tru\n}", "[1, 2] x", "", "\"\xff\""}) {
        auto value = parse_json_value("scene.json", text);
        ASSERT_FALSE(value) << text;
        EXPECT_EQ(value.error().path, "scene.json");
        EXPECT_TRUE(value.error().message.starts_with("line ")) << value.error().message;
        EXPECT_EQ(value.error().message.find("json.exception"), std::string::npos);
    }
    auto value = parse_json_value("scene.json", "[1,\n 2 x]");
    EXPECT_TRUE(value.error().message.starts_with("line 2 column 4: ")) << value.error().message;
    // A number too large for a double is reported where it begins.
    const std::pair<const char*, const char*> overflows[] = {
        {"1e400", "line 1 column 1: number overflow parsing '1e400'"},
        {"{\"a\": [1,\n   -1e999]}", "line 2 column 4: number overflow parsing '-1e999'"},
    };
    for (const auto& [text, message] : overflows) {
        auto overflow = parse_json_value("scene.json", text);
        ASSERT_FALSE(overflow) << text;
        EXPECT_EQ(overflow.error().message, message);
    }
}

TEST(JsonValues, RefusesNestingPastTheLimit) {
    std::string ok(max_json_depth, '[');
    ok += std::string(max_json_depth, ']');
    EXPECT_TRUE(parse_json_value("x.json", ok));
    std::string deep = "\n" + std::string(100000, '[') + std::string(100000, ']');
    auto value = parse_json_value("x.json", deep);
    ASSERT_FALSE(value);
    EXPECT_EQ(value.error().message, "line 2 column 257: values nest more than 256 levels");
}

TEST(TomlValues, ReadsDocumentsIntoDataValues) {
    auto value = parse_toml_value("tovlen.toml", R"(
name = "Game"
tick_hz = 30
when = 1979-05-27T07:32:00Z
day = 1979-05-27
ratio = 0.5
[blocks.chat]
version = "1"
[[shop]]
id = "a"
)");
    ASSERT_TRUE(value);
    DataMap expected = {
        {"blocks", DataMap{{"chat", DataMap{{"version", "1"}}}}},
        {"day", "1979-05-27"},
        {"name", "Game"},
        {"ratio", 0.5},
        {"shop", DataList{DataMap{{"id", "a"}}}},
        {"tick_hz", 30},
        {"when", "1979-05-27T07:32:00Z"},
    };
    EXPECT_EQ(*value, DataValue(expected));
}

TEST(TomlValues, SyntaxErrorShowsTheLineWithCarets) {
    auto value = parse_toml_value("tovlen.toml", "name = \"a\"\ntick_hz = = 3\n");
    ASSERT_FALSE(value);
    EXPECT_EQ(value.error().path, "tovlen.toml");
    const std::string& message = value.error().message;
    EXPECT_TRUE(message.starts_with("TOML parse error at line 2, column ")) << message;
    EXPECT_NE(message.find("2 | tick_hz = = 3\n"), std::string::npos) << message;
    EXPECT_NE(message.find("^"), std::string::npos) << message;
}

TEST(TomlValues, RefusesDeepNestingBeforeTheReaderSeesIt) {
    std::string header = "[k";
    for (int i = 0; i < 200000; ++i) header += ".k";
    header += "]\nx = 1\n";
    std::string inline_tables = "a = ";
    for (int i = 0; i < 50000; ++i) inline_tables += "{b = ";
    for (const std::string& text : {header, inline_tables, "a = " + std::string(100000, '[')}) {
        auto value = parse_toml_value("tovlen.toml", text);
        ASSERT_FALSE(value);
        EXPECT_TRUE(value.error().message.starts_with("TOML parse error at line 1, column "));
        EXPECT_LT(value.error().message.size(), 400u);
    }
    // Dots in numbers, strings and comments, and many dotted keys side by side, are no depth.
    std::string wide = "rows = [\n";
    for (int i = 0; i < 2000; ++i) wide += "  { a.b.c = 1.5, d.e = \"x.y.z\" }, # a.b.c\n";
    wide += "]\n";
    wide += "s = \"" + std::string(5000, '.') + "\"\n";
    wide += "m = \'\'\'\n" + std::string(5000, '.') + "\'\'\'\n";
    auto value = parse_toml_value("tovlen.toml", wide);
    ASSERT_TRUE(value) << value.error().message;
    EXPECT_EQ(value->find("rows")->as_list()->size(), 2000u);
}

TEST(TomlValues, ErrorTextLayout) {
    EXPECT_EQ(toml_error_text("a = 1\nb = ?\n", 2, 5, 1, "bad value"),
              "TOML parse error at line 2, column 5\n  |\n2 | b = ?\n  |     ^\nbad value");
    // Control characters of the quoted line are shown as escapes; the caret follows them.
    EXPECT_EQ(toml_error_text("a = \"\x1b[2J\" ?\n", 1, 12, 1, "bad value"),
              "TOML parse error at line 1, column 12\n  |\n1 | a = \"\\x1b[2J\" ?\n  |"
              "               ^\nbad value");
}

}  // namespace
}  // namespace dravo::package
