/*
 * Pins down the exact bytes the JSON writer produces and the exact wording of the record error
 * messages. The writer tests compare output with literal text, or send text through `parse` and
 * back, so they also depend on how the reader classifies numbers. The error tests build their
 * offending values with `parse` as well, then check each message as a whole string.
 */
#include "lib/json/writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "lib/json/reader.h"
#include "lib/json/record_errors.h"

namespace json {
namespace {

TEST(JsonWriter, Floats) {
    struct Case {
        double value;
        const char* text;
    };
    // The rows sit on both sides of each layout switch: 1e15 is written out in full while 1e16
    // takes an exponent, and 1e-5 stays a plain fraction while 1e-7 does not. Negative zero keeps
    // its sign, and the values that are not finite give null.
    const Case cases[] = {
        {5.0, "5.0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e16"},
        {1.5e16, "1.5e16"},
        {123456.789, "123456.789"},
        {0.0001, "0.0001"},
        {1e-5, "0.00001"},
        {1e-7, "1e-7"},
        {1.25e-7, "1.25e-7"},
        {1.9199999826509528, "1.9199999826509528"},
        {-1.5999999902760464e-07, "-1.5999999902760464e-7"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
        {std::nan(""), "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(float_text(c.value), c.text) << c.text;
}

TEST(JsonWriter, FloatsReadBackExactly) {
    // The fixed seed makes each run test the same bit patterns, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const double value = std::bit_cast<double>(random());
        // Random bits can form an infinity or a NaN; those are written as null and cannot read
        // back as a float.
        if (!std::isfinite(value)) continue;
        const std::string text = float_text(value);
        // Without a point or an exponent the reader would take the text for an integer, and the
        // kind check below would fail.
        ASSERT_TRUE(text.find('.') != std::string::npos || text.find('e') != std::string::npos)
            << text;
        auto back = parse(text);
        ASSERT_TRUE(back) << text;
        ASSERT_EQ(back->kind(), Kind::Float) << text;
        // Comparing bits instead of values also tells -0.0 from 0.0, which `==` treats as equal.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*back->as_float()),
                  std::bit_cast<std::uint64_t>(value))
            << text;
    }
}

TEST(JsonWriter, Strings) {
    std::string out;
    // The explicit length of 20 counts bytes, with the two-byte é as two. The expected text leaves
    // 0x7f and the é unescaped.
    write_string(out, std::string("q\"b\\n\nr\rt\tb\bf\f\x01\x1f\x7f \xc3\xa9", 20));
    EXPECT_EQ(out, "\"q\\\"b\\\\n\\nr\\rt\\tb\\bf\\f\\u0001\\u001f\x7f \xc3\xa9\"");
    out.clear();
    // The length is needed here because a plain literal would end at the zero byte.
    write_string(out, std::string("a\0b", 3));
    EXPECT_EQ(out, "\"a\\u0000b\"");
}

TEST(JsonWriter, ValuesCompactly) {
    // The input covers all three number kinds, and "b" comes before "a" to show that members are
    // not sorted.
    auto value = parse(" { \"b\" : [ 1 , -2 , 2.0 , null , true ] , \"a\" : { } } ");
    ASSERT_TRUE(value);
    std::string out;
    write_value(out, *value);
    EXPECT_EQ(out, "{\"b\":[1,-2,2.0,null,true],\"a\":{}}");
}

TEST(JsonRecordErrors, Texts) {
    // The parse result is dereferenced unchecked, so pass only text that is valid JSON.
    const auto read = [](const char* text) { return *parse(text); };
    EXPECT_EQ(invalid_type(read("null"), wanted::string), "invalid type: null, expected a string");
    EXPECT_EQ(invalid_type(read("true"), wanted::f64),
              "invalid type: boolean `true`, expected f64");
    EXPECT_EQ(invalid_type(read("2.0"), wanted::usize),
              "invalid type: floating point `2.0`, expected usize");
    // An integer is the right type for usize but -1 is out of its range, hence invalid value and
    // not invalid type.
    EXPECT_EQ(invalid_value(read("-1"), wanted::usize),
              "invalid value: integer `-1`, expected usize");
    EXPECT_EQ(invalid_type(read("\"a\\\"b\""), wanted_struct("EntityDto")),
              "invalid type: string \"a\\\"b\", expected struct EntityDto");
    EXPECT_EQ(invalid_type(read("[]"), wanted::map), "invalid type: sequence, expected a map");
    EXPECT_EQ(invalid_type(read("{}"), wanted::sequence), "invalid type: map, expected a sequence");
    EXPECT_EQ(invalid_length(2, wanted_array_of_length(3)),
              "invalid length 2, expected an array of length 3");
    EXPECT_EQ(invalid_length(1, wanted_struct_elements("LayoutRequest", 5)),
              "invalid length 1, expected struct LayoutRequest with 5 elements");
    // One, two and four names exercise the three wordings: a lone name, "or", and "one of" with
    // commas.
    const std::string_view one[] = {"id"};
    const std::string_view two[] = {"id", "new_id"};
    const std::string_view four[] = {"id", "component", "field", "value"};
    EXPECT_EQ(unknown_field("x", one), "unknown field `x`, expected `id`");
    EXPECT_EQ(unknown_field("x", two), "unknown field `x`, expected `id` or `new_id`");
    EXPECT_EQ(unknown_field("x", four),
              "unknown field `x`, expected one of `id`, `component`, `field`, `value`");
    EXPECT_EQ(unknown_field("x", {}), "unknown field `x`, there are no fields");
    EXPECT_EQ(unknown_variant("X", two), "unknown variant `X`, expected `id` or `new_id`");
    EXPECT_EQ(missing_field("op"), "missing field `op`");
    EXPECT_EQ(duplicate_field("op"), "duplicate field `op`");
}

}  // namespace
}  // namespace json
