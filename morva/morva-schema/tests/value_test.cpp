#include "morva/morva-schema/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "morva/morva-schema/field_type.h"

namespace morva::schema {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(ValueTest, TagsFollowTheFixedNumbers) {
    EXPECT_EQ(Value().tag(), ValueTag::Bool);
    EXPECT_EQ(static_cast<int>(Value::integer(1).tag()), 1);
    EXPECT_EQ(static_cast<int>(Value::color(1, 1, 1).tag()), 5);
    EXPECT_EQ(static_cast<int>(Value::entity(std::nullopt).tag()), 8);
    EXPECT_EQ(static_cast<int>(Value::list({}).tag()), 9);
    EXPECT_EQ(value_kind_text(Value::entity(3)), "Entity?");
    EXPECT_EQ(value_kind_text(Value::number(1)), "number");
}

TEST(ValueTest, EqualityIsExactAndStructural) {
    struct Case {
        Value a, b;
        bool equal;
    };
    const Case cases[] = {
        {Value::number(0.0), Value::number(-0.0), true},
        {Value::number(nan), Value::number(nan), false},
        {Value::integer(1), Value::number(1.0), false},
        {Value::entity(std::nullopt), Value::entity(std::nullopt), true},
        {Value::entity(std::nullopt), Value::entity(0), false},
        {Value::entity(7), Value::entity(7), true},
        {Value::list({Value::integer(1), Value::integer(2)}),
         Value::list({Value::integer(2), Value::integer(1)}), false},
        {Value::list({Value::integer(1)}), Value::list({Value::integer(1), Value::integer(1)}),
         false},
        {Value::rotation(0, 0, 0, 1), Value::rotation(0, 0, 0, -1), false},
        {Value::string("ab"), Value::string("ab"), true},
        {Value::enumeration(2), Value::enumeration(3), false},
        {Value::vec3(1, 2, 3), Value::vec3(1, 2, 3), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(values_equal(c.a, c.b), c.equal);
        EXPECT_EQ(c.a == c.b, c.equal);
    }
}

TEST(ValueTest, CopiesAreDeep) {
    Value original = Value::list({Value::string("x"), Value::list({Value::integer(4)})});
    Value copy = original;
    copy.as_list()->at(0).as_str()->append("y");
    copy.as_list()->at(1).as_list()->push_back(Value::integer(5));
    EXPECT_EQ(*original.as_list()->at(0).as_str(), "x");
    EXPECT_EQ(original.as_list()->at(1).as_list()->size(), 1u);
}

TEST(FieldTypeTest, TypeNames) {
    std::vector<FieldDef> fields;
    fields.push_back(field("speed", FieldType::number(), Value::number(0)));
    fields.push_back(field("tag", FieldType::string(8), Value::string("")));
    std::vector<FieldDef> xs;
    xs.push_back(field("x", FieldType::number(), Value::number(0)));
    struct Case {
        FieldType type;
        const char* text;
    };
    const Case cases[] = {
        {FieldType::boolean(), "boolean"},
        {FieldType::integer(0, 3), "number"},
        {FieldType::vector3(), "Vector3"},
        {FieldType::entity(), "Entity?"},
        {FieldType::enumeration({"a", "b"}), "\"a\" | \"b\""},
        {FieldType::enumeration({}), ""},
        {FieldType::list(FieldType::list(FieldType::number(), 2), 3), "{{number}}"},
        {FieldType::record(fields), "{speed: number, tag: string}"},
        {FieldType::record({}), "{}"},
        {FieldType::list(FieldType::record(xs), 4), "{{x: number}}"},
    };
    for (const Case& c : cases) EXPECT_EQ(field_type_name(c.type), c.text);
}

TEST(FieldTypeTest, Equality) {
    auto rec = [](bool swapped) {
        std::vector<FieldDef> f;
        f.push_back(field("a", FieldType::boolean(), Value::boolean(false)));
        f.push_back(field("b", FieldType::integer(0, 1), Value::integer(0)));
        if (swapped) std::swap(f[0], f[1]);
        return FieldType::record(std::move(f));
    };
    EXPECT_TRUE(field_types_equal(rec(false), rec(false)));
    EXPECT_FALSE(field_types_equal(rec(false), rec(true)));
    EXPECT_TRUE(field_types_equal(FieldType::number(0, 4), FieldType::number(0, 4.0)));
    EXPECT_FALSE(field_types_equal(FieldType::number(nan, 4), FieldType::number(nan, 4)));
    EXPECT_FALSE(
        field_types_equal(FieldType::enumeration({"a", "b"}), FieldType::enumeration({"b", "a"})));
    EXPECT_FALSE(field_types_equal(FieldType::list(FieldType::number(), 2),
                                   FieldType::list(FieldType::number(), 3)));
    EXPECT_FALSE(field_types_equal(FieldType::integer(0, 1), FieldType::number(0, 1)));
    EXPECT_FALSE(field_types_equal(FieldType::integer(0, 1), FieldType::integer(0, 2)));
    FieldType copy = rec(false);
    FieldType copied = copy;
    EXPECT_TRUE(field_types_equal(copy, copied));
}

TEST(ColorHexTest, Channels) {
    EXPECT_EQ(color_to_hex({0, 0, 0}), "#000000");
    EXPECT_EQ(color_to_hex({1, 1, 1}), "#ffffff");
    EXPECT_EQ(color_to_hex({0.5f, 0.5f, 0.5f}), "#bcbcbc");
    EXPECT_EQ(color_to_hex({2, -1, 1}), "#ff00ff");
    EXPECT_EQ(color_to_hex({std::nanf(""), 0.2158606f, 1}), "#0080ff");
}

}  // namespace
}  // namespace morva::schema
