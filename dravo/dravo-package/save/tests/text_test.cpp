/*
 * Table-driven checks of the TOML and JSON spelling of keys and values. Each row pairs a DataValue
 * with its exact text, so the two tables also show where the formats part: nulls, non-finite
 * numbers and very large or small ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dravo/dravo-package/save/json_text.h"
#include "dravo/dravo-package/save/toml_text.h"

namespace dravo::package {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(TomlText, Keys) {
    EXPECT_EQ(toml_key_text("a-b_C9"), "a-b_C9");
    EXPECT_EQ(toml_key_text(""), "\"\"");
    EXPECT_EQ(toml_key_text("a b"), "\"a b\"");
    EXPECT_EQ(toml_key_text("a.b"), "\"a.b\"");
    // Accented letters are valid UTF-8 but not ASCII, so the key needs quotes; its bytes stay
    // unescaped.
    EXPECT_EQ(toml_key_text("\xC3\xA9t\xC3\xA9"), "\"\xC3\xA9t\xC3\xA9\"");
}

TEST(TomlText, Values) {
    struct Case {
        DataValue value;
        std::string_view text;
    };
    // The rows around 9e15 mark the switch from integer to float text: the limit itself already
    // prints with ".0". Nulls vanish inside lists and maps, so a map holding only a null prints as
    // "{}".
    const Case cases[] = {
        {DataValue(), "\"\""},
        {DataValue(true), "true"},
        {DataValue(3.0), "3"},
        {DataValue(-0.0), "0"},
        {DataValue(-42.0), "-42"},
        {DataValue(3.5), "3.5"},
        {DataValue(1e16), "1e16"},
        {DataValue(9e15), "9000000000000000.0"},
        {DataValue(9.5e15), "9500000000000000.0"},
        {DataValue(0.00001), "1e-5"},
        {DataValue(-1.5e-5), "-1.5e-5"},
        {DataValue(0.0001), "0.0001"},
        {DataValue(inf), "inf"},
        {DataValue(-inf), "-inf"},
        {DataValue(nan), "nan"},
        {DataValue("say \"hi\"\\\n"), "\"say \\\"hi\\\"\\\\\\n\""},
        {DataValue(DataList{1, DataValue(), 2}), "[1, 2]"},
        {DataValue(DataList{}), "[]"},
        {DataValue(DataMap{{"only", DataValue()}}), "{}"},
        {DataValue(DataMap{{"a b", 1}, {"n", DataValue()}, {"c", DataList{true}}}),
         "{ \"a b\" = 1, c = [true] }"},
    };
    for (const Case& c : cases) EXPECT_EQ(toml_value_text(c.value), c.text);
}

TEST(JsonText, Values) {
    struct Case {
        DataValue value;
        std::string_view text;
    };
    // Unlike TOML, a null keeps its place in a list, so later elements keep their index. Large
    // numbers such as 1e21 are written out in digits, and map entries stay in the order given, "b"
    // before "a".
    const Case cases[] = {
        {DataValue(), "null"},
        {DataValue(false), "false"},
        {DataValue(30.0), "30"},
        {DataValue(0.1), "0.1"},
        {DataValue(1e21), "1000000000000000000000"},
        {DataValue(inf), "null"},
        {DataValue(nan), "null"},
        {DataValue("tab\there \"q\" \x01 \xC3\xA9"), "\"tab\\there \\\"q\\\" \\u0001 \xC3\xA9\""},
        {DataValue(DataList{1, DataValue(), 2}), "[1, null, 2]"},
        {DataValue(DataMap{}), "{}"},
        {DataValue(DataMap{{"b", 1}, {"a", DataList{}}}), "{\"b\": 1, \"a\": []}"},
    };
    for (const Case& c : cases) EXPECT_EQ(json_value_text(c.value), c.text);
}

}  // namespace
}  // namespace dravo::package
