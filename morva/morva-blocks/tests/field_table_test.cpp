// A field table's integer members, of every width and either sign: what a read holds them to
// and what their defaults become.

#include "morva/morva-blocks/field_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace morva::blocks {
namespace {

using schema::FieldType;
using schema::Value;

struct Widths {
    std::int8_t i8 = 0;
    std::uint8_t u8 = 0;
    std::int16_t i16 = 0;
    std::uint16_t u16 = 0;
    std::int32_t i32 = 0;
    std::uint32_t u32 = 0;
    std::int64_t i64 = 0;
    std::uint64_t u64 = 0;
    bool operator==(const Widths&) const = default;
};

void PrintTo(const Widths& w, std::ostream* os) {
    *os << "{" << int{w.i8} << ", " << unsigned{w.u8} << ", " << w.i16 << ", " << w.u16 << ", "
        << w.i32 << ", " << w.u32 << ", " << w.i64 << ", " << w.u64 << "}";
}

// Every member over the whole signed 64-bit range, so only the member's type bounds a read.
const FieldTable<Widths>& open_table() {
    static const auto table =
        field_table<Widths>(field("i8", &Widths::i8, FieldType::integer(), 1),
                            field("u8", &Widths::u8, FieldType::integer(), 1),
                            field("i16", &Widths::i16, FieldType::integer(), 1),
                            field("u16", &Widths::u16, FieldType::integer(), 1),
                            field("i32", &Widths::i32, FieldType::integer(), 1),
                            field("u32", &Widths::u32, FieldType::integer(), 1),
                            field("i64", &Widths::i64, FieldType::integer(), 1),
                            field("u64", &Widths::u64, FieldType::integer(), 1));
    return table;
}

constexpr std::int64_t i64_max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t i64_min = std::numeric_limits<std::int64_t>::min();
constexpr std::uint64_t u64_held = static_cast<std::uint64_t>(i64_max);

TEST(FieldTable, IntegerMembersHoldEveryInputToTheirTypes) {
    struct Case {
        const char* name;
        std::int64_t input;
        Widths want;
    };
    const Case cases[] = {
        {"zero", 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"minus one", -1, {-1, 0, -1, 0, -1, 0, -1, 0}},
        {"8-bit signed max", 127, {127, 127, 127, 127, 127, 127, 127, 127}},
        {"past 8-bit signed max", 128, {127, 128, 128, 128, 128, 128, 128, 128}},
        {"past 8-bit unsigned max", 256, {127, 255, 256, 256, 256, 256, 256, 256}},
        {"below 8-bit signed min", -129, {-128, 0, -129, 0, -129, 0, -129, 0}},
        {"past 16-bit unsigned max", 65536, {127, 255, 32767, 65535, 65536, 65536, 65536, 65536}},
        {"past 32-bit unsigned max",
         4294967296,
         {127, 255, 32767, 65535, 2147483647, 4294967295u, 4294967296, 4294967296u}},
        {"64-bit signed max",
         i64_max,
         {127, 255, 32767, 65535, 2147483647, 4294967295u, i64_max, u64_held}},
        {"64-bit signed min", i64_min, {-128, 0, -32768, 0, -2147483647 - 1, 0, i64_min, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<Value> values(open_table().size(), Value::integer(c.input));
        EXPECT_EQ(open_table().read(values), c.want) << c.name;
    }
}

// The field's own range first, then the member's: an unsigned 64-bit member keeps a small range.
TEST(FieldTable, IntegerMembersKeepTheFieldsRange) {
    struct Range {
        std::uint64_t u64 = 0;
        std::uint8_t u8 = 0;
        std::int8_t i8 = 0;
    };
    const auto table = field_table<Range>(field("u64", &Range::u64, FieldType::integer(2, 9), 3),
                                          field("u8", &Range::u8, FieldType::integer(-10, 1000), 3),
                                          field("i8", &Range::i8, FieldType::integer(-1000, 5), 3));
    struct Case {
        std::int64_t input;
        std::uint64_t u64;
        std::uint8_t u8;
        std::int8_t i8;
    };
    const Case cases[] = {
        {5, 5, 5, 5},         {100, 9, 100, 5},   {-5, 2, 0, -5},        {0, 2, 0, 0},
        {i64_max, 9, 255, 5}, {-200, 2, 0, -128}, {i64_min, 2, 0, -128}, {700, 9, 255, 5},
    };
    for (const Case& c : cases) {
        const std::vector<Value> values(3, Value::integer(c.input));
        const Range got = table.read(values);
        EXPECT_EQ(got.u64, c.u64) << c.input;
        EXPECT_EQ(got.u8, c.u8) << c.input;
        EXPECT_EQ(got.i8, c.i8) << c.input;
    }
}

// A default past what the member (or a value) can carry is held like a read, so the declared
// default, the struct's default and the read of the declared default agree; a missing value or
// one of another kind gives that default.
TEST(FieldTable, IntegerDefaultsAreHeldToTheMember) {
    const auto table = field_table<Widths>(
        field("i8", &Widths::i8, FieldType::integer(), 300),
        field("u8", &Widths::u8, FieldType::integer(), -1),
        field("i16", &Widths::i16, FieldType::integer(), i64_min),
        field("u16", &Widths::u16, FieldType::integer(), 70000u),
        field("i32", &Widths::i32, FieldType::integer(), -7),
        field("u32", &Widths::u32, FieldType::integer(), std::numeric_limits<std::uint32_t>::max()),
        field("i64", &Widths::i64, FieldType::integer(), i64_max),
        field("u64", &Widths::u64, FieldType::integer(),
              std::numeric_limits<std::uint64_t>::max()));
    const Widths want{127, 0, -32768, 65535, -7, 4294967295u, i64_max, u64_held};
    EXPECT_EQ(table.defaults(), want);
    const std::vector<std::int64_t> declared{127, 0,          -32768,  65535,
                                             -7,  4294967295, i64_max, i64_max};
    std::vector<Value> declared_values;
    const auto fields = table.fields();
    ASSERT_EQ(fields.size(), declared.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].default_value, Value::integer(declared[i])) << fields[i].name;
        declared_values.push_back(fields[i].default_value);
    }
    EXPECT_EQ(table.read(declared_values), want);
    EXPECT_EQ(table.read({}), want);
    const std::vector<Value> of_another_kind(table.size(), Value::number(4.0));
    EXPECT_EQ(table.read(of_another_kind), want);
}

}  // namespace
}  // namespace morva::blocks
