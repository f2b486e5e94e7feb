#include "morva/morva-schema/value_reads.h"

#include <gtest/gtest.h>

#include <limits>

namespace morva::schema {
namespace {

// One row of every kind a reader meets, read at each position and one past the end.
const ValueList row = {Value::number(2.5),
                       Value::integer(3),
                       Value::string("gate"),
                       Value::boolean(true),
                       Value::list({Value::integer(1)}),
                       Value::entity(7),
                       Value::entity(std::nullopt),
                       Value::number(1e300),
                       Value::number(std::numeric_limits<double>::quiet_NaN())};
constexpr std::size_t past = 9;

TEST(ValueReadsTest, PositionalReadsTakeTheirKindAndFallBackOtherwise) {
    struct Case {
        const char* name;
        std::size_t at;
        double number;       // number_at(row, at, -1)
        std::int64_t whole;  // int_at(row, at, -1)
        bool truth;          // bool_at(row, at, false)
        const char* text;    // text_at(row, at)
    };
    const Case cases[] = {
        {"a float", 0, 2.5, -1, false, ""},
        {"an integer reads as a number too", 1, 3.0, 3, false, ""},
        {"a text", 2, -1, -1, false, "gate"},
        {"a bool", 3, -1, -1, true, ""},
        {"a list", 4, -1, -1, false, ""},
        {"past the end", past, -1, -1, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(number_at(row, c.at, -1), c.number) << c.name;
        EXPECT_EQ(int_at(row, c.at, -1), c.whole) << c.name;
        EXPECT_EQ(bool_at(row, c.at), c.truth) << c.name;
        EXPECT_EQ(text_at(row, c.at), c.text) << c.name;
    }
    EXPECT_TRUE(bool_at(row, past, true));
    EXPECT_EQ(number_at(row, past), 0.0);
}

TEST(ValueReadsTest, ListsEntitiesAndMissingLists) {
    ASSERT_NE(list_at(row, 4), nullptr);
    EXPECT_EQ(list_at(row, 4)->size(), 1u);
    EXPECT_EQ(list_at(row, 2), nullptr);
    EXPECT_EQ(list_at(row, past), nullptr);
    EXPECT_EQ(entity_at(row, 5), std::optional<std::uint32_t>(7));
    EXPECT_EQ(entity_at(row, 6), std::nullopt);
    EXPECT_EQ(entity_at(row, 1), std::nullopt);
    EXPECT_TRUE(items_of(nullptr).empty());
    EXPECT_EQ(items_of(&row).size(), row.size());
}

TEST(ValueReadsTest, NarrowReadsRefuseWhatNoFloatHolds) {
    struct Case {
        const char* name;
        std::size_t at;
        float f32;     // f32_at(row, at, -1): floats only
        float number;  // number_f32_at(row, at, -1): integers too
    };
    const Case cases[] = {
        {"a float", 0, 2.5f, 2.5f},
        {"an integer", 1, -1, 3.0f},
        {"beyond the float range", 7, -1, -1},
        {"not a number", 8, -1, -1},
        {"a text", 2, -1, -1},
        {"past the end", past, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f32_at(row, c.at, -1), c.f32) << c.name;
        EXPECT_EQ(number_f32_at(row, c.at, -1), c.number) << c.name;
    }
}

}  // namespace
}  // namespace morva::schema
