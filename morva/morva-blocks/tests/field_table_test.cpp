// A field table's integer members, of every width and either sign: what a read holds them to
// and what their defaults become; records through their tables (defaults from the member
// initialisers, written and read back, numbers held to range, one field read in place), and
// every record of the blocks that declare theirs made in range by default.

#include "morva/morva-blocks/field_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/pets/pet_records.h"
#include "morva/morva-blocks/blocks/pets/pets_rows.h"
#include "morva/morva-blocks/blocks/pets/pets_settings.h"
#include "morva/morva-blocks/declare.h"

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

// A record of each kind of member a component or row holds.
struct Sample {
    std::int64_t level = 1;
    double speed = 2.5;
    std::string name = "cat";
    std::optional<std::uint32_t> owner;
    std::vector<std::int64_t> ids;
    std::uint8_t rarity = 1;
    bool operator==(const Sample&) const = default;
    static const FieldTable<Sample>& table() {
        using namespace declare;
        static const auto table = field_table<Sample>(
            field("level", &Sample::level, integer(1, 10)),
            field("speed", &Sample::speed, number(0, 5)), field("name", &Sample::name, text(16)),
            field("owner", &Sample::owner, entity()),
            parallel_field("ids", &Sample::ids, list_of(integer(0, 100), 8)),
            field("rarity", &Sample::rarity, one_of({"common", "rare", "epic"})));
        return table;
    }
};

void PrintTo(const Sample& r, std::ostream* os) {
    *os << "{" << r.level << ", " << r.speed << ", " << r.name << ", "
        << (r.owner ? std::to_string(*r.owner) : "none") << ", " << r.ids.size() << " ids, "
        << unsigned{r.rarity} << "}";
}

// The table's declared defaults, its `defaults()` and a default-made record are one record, and
// its values read back as it.
template <typename R>
void expect_defaults_in_place(const char* name) {
    const FieldTable<R>& table = table_of<R>();
    EXPECT_TRUE(table.defaults() == R{}) << name;
    EXPECT_TRUE(read_record<R>(record_values(R{})) == R{}) << name;
    const std::vector<schema::FieldDef> fields = table.fields();
    const schema::ValueList values = record_values(R{});
    ASSERT_EQ(fields.size(), values.size()) << name;
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i].default_value, values[i]) << name << " " << fields[i].name;
}

TEST(FieldTableRecords, DefaultsAreTheMemberInitialisers) {
    expect_defaults_in_place<Sample>("Sample");
    EXPECT_EQ(Sample::table().fields()[5].default_value, Value::enumeration(1));
}

// Every record and settings struct of the blocks that declare theirs through tables: made by
// default, each is in range and is what its table declares.
TEST(FieldTableRecords, BlockRecordsAreInRangeByDefault) {
    expect_defaults_in_place<PetsSettings>("PetsSettings");
    expect_defaults_in_place<PetCollectionRecord>("PetCollectionRecord");
    expect_defaults_in_place<PetRecord>("PetRecord");
    expect_defaults_in_place<EggStandRecord>("EggStandRecord");
    expect_defaults_in_place<PetKind>("PetKind");
    expect_defaults_in_place<Egg>("Egg");
    expect_defaults_in_place<EggOffered>("EggOffered");
    expect_defaults_in_place<PetGot>("PetGot");
    expect_defaults_in_place<EggRefused>("EggRefused");
    expect_defaults_in_place<PetChanged>("PetChanged");
    expect_defaults_in_place<PetLeveledUp>("PetLeveledUp");
    expect_defaults_in_place<PetsPlayer>("PetsPlayer");
    // The settings the block once made out of range by default.
    EXPECT_EQ(PetsSettings{}.equip_slots, 3);
}

TEST(FieldTableRecords, WrittenAndReadBackHeldToRange) {
    struct Case {
        const char* name;
        Sample written;
        Sample read;
    };
    const Case cases[] = {
        {"in range", {7, 1.5, "dog", 4, {1, 2}, 2}, {7, 1.5, "dog", 4, {1, 2}, 2}},
        {"numbers above", {50, 9, "x", {}, {200}, 0}, {10, 5, "x", {}, {100}, 0}},
        {"numbers below", {-3, -1, "", 0, {-5}, 0}, {1, 0, "", 0, {0}, 0}},
    };
    for (const Case& c : cases) {
        const schema::ValueList values = record_values(c.written);
        EXPECT_EQ(read_record<Sample>(values), c.read) << c.name;
        EXPECT_EQ(values[0], Value::integer(c.read.level)) << c.name;
    }
    // Missing trailing values take their defaults; a value of another kind its default too.
    EXPECT_EQ(read_record<Sample>(schema::ValueList{Value::integer(4)}),
              (Sample{4, 2.5, "cat", {}, {}, 1}));
    EXPECT_EQ(read_record<Sample>(schema::ValueList{Value::string("4"), Value::boolean(true)}),
              Sample{});
    // In a parallel list an item of another kind reads as zero, so that lists read side by side
    // keep their alignment; a plain list leaves it out.
    schema::ValueList mixed = record_values(Sample{});
    mixed[4] = Value::list({Value::integer(3), Value::string("x"), Value::integer(9)});
    EXPECT_EQ(read_record<Sample>(mixed).ids, (std::vector<std::int64_t>{3, 0, 9}));
    struct Plain {
        std::vector<std::int64_t> ids;
    };
    const auto plain = field_table<Plain>(
        field("ids", &Plain::ids, declare::list_of(declare::integer(0, 100), 8)));
    EXPECT_EQ(plain.read(std::span<const Value>(&mixed[4], 1)).ids,
              (std::vector<std::int64_t>{3, 9}));
}

TEST(FieldTableRecords, OneFieldReadInPlace) {
    const schema::ValueList values = record_values(Sample{7, 1.5, "a longer name", 4, {1, 2}, 2});
    EXPECT_EQ(field_of(values, &Sample::level), 7);
    EXPECT_EQ(field_of(values, &Sample::speed), 1.5);
    EXPECT_EQ(field_of(values, &Sample::owner), std::optional<std::uint32_t>(4));
    EXPECT_EQ(field_of(values, &Sample::rarity), 2);
    // A text is a view of the held value, a list the span of its items: nothing is copied.
    const std::string_view name = field_of(values, &Sample::name);
    EXPECT_EQ(name, "a longer name");
    EXPECT_EQ(name.data(), values[2].as_str()->data());
    EXPECT_EQ(field_of(values, &Sample::ids).data(), values[4].as_list()->data());

    // No values, or values of other kinds: the defaults; numbers held to range.
    const schema::ValueList none;
    EXPECT_EQ(field_of(none, &Sample::level), 1);
    EXPECT_EQ(field_of(none, &Sample::name), "cat");
    EXPECT_TRUE(field_of(none, &Sample::ids).empty());
    EXPECT_EQ(field_of(none, &Sample::owner), std::nullopt);
    const schema::ValueList odd{Value::integer(99), Value::string("fast"), Value::enumeration(1),
                                Value::integer(3)};
    EXPECT_EQ(field_of(odd, &Sample::level), 10);
    EXPECT_EQ(field_of(odd, &Sample::speed), 2.5);
    EXPECT_EQ(field_of(odd, &Sample::name), "cat");  // an enum index in a text field: no text
    EXPECT_EQ(field_of(odd, &Sample::owner), std::nullopt);
}

}  // namespace
}  // namespace morva::blocks
