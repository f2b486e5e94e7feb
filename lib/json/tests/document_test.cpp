/*
 * Checks that both document readers agree with `parse`: they refuse the same texts with equal
 * errors, and they build the expected documents from valid text. The first test runs a table of
 * texts through all three functions; the second looks at number kinds, member order and repeated
 * keys.
 */
#include "lib/json/document.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace json {
namespace {

std::string nested(std::size_t depth, char open, char close) {
    return std::string(depth, open) + std::string(depth, close);
}

TEST(JsonDocument, RefusesWhatTheStrictReaderRefuses) {
    struct Case {
        std::string name;
        std::string text;
        std::string error;  // empty: read
    };
    // In "deep inside an object" the object uses one level and its first five bytes, so 126 arrays
    // fit and the 127th is refused at column 5 + 127 = 132. In "100,000 open objects" the limit
    // plays no part: the second brace stands where a key must.
    const Case cases[] = {
        {"127 arrays", nested(127, '[', ']'), ""},
        {"128 arrays", nested(128, '[', ']'), "recursion limit exceeded at line 1 column 128"},
        {"100,000 arrays", nested(100000, '[', ']'),
         "recursion limit exceeded at line 1 column 128"},
        {"100,000 open objects", std::string(100000, '{'),
         "key must be a string at line 1 column 2"},
        {"deep inside an object", "{\"a\":" + nested(200, '[', ']') + "}",
         "recursion limit exceeded at line 1 column 132"},
        {"not JSON", "{nope", "key must be a string at line 1 column 2"},
        {"cut short", "{", "EOF while parsing an object at line 1 column 1"},
        {"two values", "1 2", "trailing characters at line 1 column 3"},
        {"not UTF-8", "\"\xff\"", ""},
    };
    for (const Case& c : cases) {
        auto sorted = parse_document(c.text);
        auto ordered = parse_ordered_document(c.text);
        const auto plain = parse(c.text);
        if (!plain) {
            // Must stop the test here, since `error()` may only be called on a result that holds
            // no value.
            ASSERT_FALSE(sorted) << c.name;
            ASSERT_FALSE(ordered) << c.name;
            EXPECT_EQ(sorted.error(), plain.error()) << c.name;
            EXPECT_EQ(ordered.error(), plain.error()) << c.name;
            // A refused text with no message in the table is held only to the error that `parse`
            // gives.
            if (!c.error.empty()) {
                EXPECT_EQ(sorted.error().to_string(), c.error) << c.name;
            }
        } else {
            EXPECT_TRUE(sorted && ordered) << c.name;
            EXPECT_TRUE(c.error.empty()) << c.name;
        }
    }
}

TEST(JsonDocument, KeepsKindsAndTheLastOfARepeatedKey) {
    // The last number is 2^64, one past the unsigned range, so it must come back as a float.
    const std::string text =
        R"({"z":[1,-2,2.5,true,null,"s"],"a":{"k":1,"k":2},"z2":18446744073709551616})";
    auto sorted = parse_document(text);
    ASSERT_TRUE(sorted) << sorted.error().to_string();
    EXPECT_EQ(sorted->dump(),
              R"({"a":{"k":2},"z":[1,-2,2.5,true,null,"s"],"z2":1.8446744073709552e+19})");
    EXPECT_TRUE((*sorted)["z"][0].is_number_unsigned());
    // The library also calls unsigned numbers integers, so the second condition is what shows that
    // -2 is stored signed.
    EXPECT_TRUE((*sorted)["z"][1].is_number_integer() && !(*sorted)["z"][1].is_number_unsigned());
    auto ordered = parse_ordered_document(text);
    ASSERT_TRUE(ordered);
    EXPECT_EQ(ordered->dump(),
              R"({"z":[1,-2,2.5,true,null,"s"],"a":{"k":2},"z2":1.8446744073709552e+19})");
}

}  // namespace
}  // namespace json
