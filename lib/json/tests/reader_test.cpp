/*
 * Tests `parse` through its results: kinds and member order, the places of values, number and
 * string conversion, error texts with their columns, and the nesting limit. The conversion and
 * error tests are tables, so a new case is one more row. Where a test needs the value or the
 * error, it asserts first that the result holds it.
 */
#include "lib/json/reader.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/json/writer.h"

namespace json {
namespace {

TEST(JsonReader, KeepsKindsOrderAndRepeatedKeys) {
    // The space in front and the line feed behind also check that white space around the value is
    // accepted.
    auto value = parse(" {\"b\": [1, -2, 2.5, 1e2, true, null, \"x\"], \"a\": {}, \"b\": 0}\n");
    ASSERT_TRUE(value) << value.error().to_string();
    const Object& members = *value->as_object();
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].key, "b");
    EXPECT_EQ(members[1].key, "a");
    EXPECT_EQ(members[2].key, "b");
    const Array& items = *members[0].value.as_array();
    EXPECT_EQ(*items[0].as_uint(), 1u);
    EXPECT_EQ(*items[1].as_int(), -2);
    EXPECT_EQ(*items[2].as_float(), 2.5);
    // A whole number written with an exponent is still a float.
    EXPECT_EQ(*items[3].as_float(), 100.0);
    EXPECT_TRUE(*items[4].as_bool());
    EXPECT_TRUE(items[5].is_null());
    EXPECT_EQ(*items[6].as_string(), "x");
    // Of two members with the same key, the first is expected here, unlike in the documents, where
    // the last one wins.
    EXPECT_EQ(find_member(*value, "b"), &members[0].value);
}

TEST(JsonReader, Positions) {
    auto value = parse("{\n  \"k\": [10, \"s\"]\n}");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->begin, (Position{1, 1}));
    EXPECT_EQ(value->end, (Position{3, 1}));
    const Member& k = value->as_object()->front();
    EXPECT_EQ(k.key_end, (Position{2, 5}));
    const Array& items = *k.value.as_array();
    EXPECT_EQ(items[0].begin, (Position{2, 9}));
    EXPECT_EQ(items[0].end, (Position{2, 10}));
    // The end of a string includes its closing quote: `"s"` fills columns 13 to 15.
    EXPECT_EQ(items[1].end, (Position{2, 15}));
}

TEST(JsonReader, NumbersAndStrings) {
    struct Case {
        const char* text;
        Value expected;
    };
    // The integers sit on the edges of the 64-bit ranges: the largest unsigned value stays an
    // integer and one more turns into a float. The smallest signed value is written as a
    // subtraction because 9223372036854775808 by itself doesn't fit the signed type. `-0` loses
    // its sign as an integer, while `-0.0` keeps it as a float.
    const Case cases[] = {
        {"0", Value(std::uint64_t{0})},
        {"-0", Value(std::uint64_t{0})},
        {"18446744073709551615", Value(std::uint64_t{18446744073709551615ull})},
        {"18446744073709551616", Value(18446744073709551616.0)},
        {"-9223372036854775808", Value(std::int64_t{-9223372036854775807 - 1})},
        {"-0.0", Value(-0.0)},
        {"1E-2", Value(0.01)},
        {"1e-400", Value(0.0)},
        {"\"a\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00\"",
         Value(std::string("a\"\\/\b\f\n\r\t\xc3\xa9\xf0\x9f\x98\x80"))},
        {"\"\xe2\x80\x93\"", Value(std::string("\xe2\x80\x93"))},
    };
    for (const Case& c : cases) {
        auto value = parse(c.text);
        ASSERT_TRUE(value) << c.text << ": " << value.error().to_string();
        // Both sides are compared as written text, so the places, which the expected values lack,
        // don't matter.
        std::string got, want;
        write_value(got, *value);
        write_value(want, c.expected);
        EXPECT_EQ(got, want) << c.text;
        // Compared separately because the text of a number need not show whether it was stored
        // signed or unsigned.
        EXPECT_EQ(value->kind(), c.expected.kind()) << c.text;
    }
}

TEST(JsonReader, Errors) {
    struct Case {
        std::string text;
        const char* message;
    };
    // Columns count from 1 and name the last byte taken. A text that ends too early therefore
    // reports its own length, 0 when empty, and `1e999` reports column 5 because the whole number
    // is read before its size is judged. In the 0xC3 row the column is that of the lead byte,
    // since the `(` after it isn't taken.
    const Case cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"   ", "EOF while parsing a value at line 1 column 3"},
        {"{", "EOF while parsing an object at line 1 column 1"},
        {"[1", "EOF while parsing a list at line 1 column 2"},
        {"\"ab", "EOF while parsing a string at line 1 column 3"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {"nul", "EOF while parsing a value at line 1 column 3"},
        {"tru e", "expected ident at line 1 column 4"},
        {"+1", "expected value at line 1 column 1"},
        {"01", "invalid number at line 1 column 2"},
        {"1.", "EOF while parsing a value at line 1 column 2"},
        {"1.x", "invalid number at line 1 column 3"},
        {"-", "EOF while parsing a value at line 1 column 1"},
        {"1e999", "number out of range at line 1 column 5"},
        {"\"\\x\"", "invalid escape at line 1 column 3"},
        {"\"\\u12g4\"", "invalid escape at line 1 column 6"},
        {"\"\\udc00\"", "invalid unicode code point at line 1 column 7"},
        {"\"\\ud800x\"", "lone leading surrogate in hex escape at line 1 column 8"},
        {"\"a\tb\"",
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
        {"\"\xc3(\"", "invalid unicode code point at line 1 column 2"},
        {"{} x", "trailing characters at line 1 column 4"},
        {"1\n\n 2", "trailing characters at line 3 column 2"},
    };
    for (const Case& c : cases) {
        auto value = parse(c.text);
        ASSERT_FALSE(value) << c.text;
        EXPECT_EQ(value.error().to_string(), c.message) << c.text;
    }
}

TEST(JsonReader, DepthLimit) {
    // Every array is closed again, so a refusal can only come from the depth.
    const auto nested = [](std::size_t levels) {
        return std::string(levels, '[') + std::string(levels, ']');
    };
    // 127 is the default limit itself and must still pass; the next line goes one past it.
    EXPECT_TRUE(parse(nested(127)));
    auto deep = parse(nested(128));
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error().to_string(), "recursion limit exceeded at line 1 column 128");
    // A limit given by the caller replaces the default: the third bracket is one too many for 2.
    EXPECT_FALSE(parse(nested(3), 2));
    // A depth far past the limit fails without exhausting the stack.
    EXPECT_FALSE(parse(std::string(100000, '[')));
}

}  // namespace
}  // namespace json
