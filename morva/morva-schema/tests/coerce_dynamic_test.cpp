#include "morva/morva-schema/coerce_dynamic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace morva::schema {
namespace {

using dravo::package::DataEntry;
using dravo::package::DataList;
using dravo::package::DataMap;
using dravo::package::DataValue;
using dravo::package::Issue;
using dravo::package::Issues;

const NoLookupResolver no_lookup;

std::string error_of(const DataValue& d, const FieldType& t, std::string_view path = "f") {
    auto r = coerce_dynamic(d, t, path, no_lookup);
    EXPECT_FALSE(r.has_value());
    return r ? "" : r.error().path + ": " + r.error().message;
}

TEST(CoerceDynamicTest, AcceptsAndRepairs) {
    struct Case {
        DataValue data;
        FieldType type;
        Value value;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {true, FieldType::boolean(), Value::boolean(true), {}},
        {250.0,
         FieldType::integer(0, 100),
         Value::integer(100),
         {"f: 250 is outside 0..=100, clamped to 100"}},
        {-2.5,
         FieldType::number(0, 1),
         Value::number(0),
         {"f: -2.5 is outside 0..=1, clamped to 0"}},
        {0.5, FieldType::number(0, 1), Value::number(0.5), {}},
        {"abcdef",
         FieldType::string(4),
         Value::string("abcd"),
         {"f: string longer than 4 bytes, truncated"}},
        {"large", FieldType::enumeration({"small", "large"}), Value::enumeration(1), {}},
        {DataValue(), FieldType::entity(), Value::entity(std::nullopt), {}},
        {DataList{1.0, 2.0, 3.0}, FieldType::vector3(), Value::vec3(1, 2, 3), {}},
        {DataList{0.0, 0.0, 0.0, 2.0}, FieldType::rotation(), Value::rotation(0, 0, 0, 1), {}},
        {DataMap{}, FieldType::rotation(), Value::rotation(0, 0, 0, 1), {}},
        {DataList{1.0, 2.0, 3.0},
         FieldType::list(FieldType::integer(0, 9), 2),
         Value::list({Value::integer(1), Value::integer(2)}),
         {"f: list longer than 2 items, truncated"}},
        {DataList{1.0, 20.0},
         FieldType::list(FieldType::integer(0, 9), 4),
         Value::list({Value::integer(1), Value::integer(9)}),
         {"f[1]: 20 is outside 0..=9, clamped to 9"}},
    };
    for (const Case& c : cases) {
        auto r = coerce_dynamic(c.data, c.type, "f", no_lookup);
        ASSERT_TRUE(r.has_value()) << r.error().message;
        EXPECT_EQ(r->value, c.value) << field_type_name(c.type);
        std::vector<std::string> got;
        for (const Issue& w : r->warnings) got.push_back(w.path + ": " + w.message);
        EXPECT_EQ(got, c.warnings);
    }
}

TEST(CoerceDynamicTest, Errors) {
    struct Case {
        DataValue data;
        FieldType type;
        const char* error;
    };
    const Case cases[] = {
        {3.7, FieldType::integer(0, 9), "f: expected a whole number, got 3.7"},
        {"3", FieldType::integer(0, 9), "f: expected number, got string"},
        {DataList{1.0, 1e39, 0.0}, FieldType::vector3(), "f[1]: expected a finite number, got inf"},
        {DataList{1.0, "x", 0.0}, FieldType::vector3(), "f[1]: expected a number, got string"},
        {DataList{1.0, 2.0}, FieldType::vector3(), "f: expected Vector3 with 3 numbers, got 2"},
        {DataList{1.0}, FieldType::rotation(),
         "f: expected Rotation as 4 numbers [x, y, z, w], got 1"},
        {DataList{0.0, 0.0, 0.0, 0.0}, FieldType::rotation(),
         "f: a rotation can't be a zero quaternion"},
        {DataList{1e39, 0.0, 0.0, 1.0}, FieldType::rotation(),
         "f: a rotation needs finite numbers, got (inf, 0, 0, 1)"},
        {DataMap{{"Yaw", 1.0}}, FieldType::rotation(),
         "f.Yaw: unknown angle \"Yaw\", expected pitch, yaw or roll"},
        {DataMap{{"yaw", true}}, FieldType::rotation(), "f.yaw: expected a number, got boolean"},
        {"#80808", FieldType::color(), "f: expected \"#rrggbb\", got \"#80808\""},
        {"808080", FieldType::color(), "f: expected \"#rrggbb\", got \"808080\""},
        {"#80808g", FieldType::color(), "f: expected \"#rrggbb\", got \"#80808g\""},
        {"Small", FieldType::enumeration({"small", "large"}),
         "f: unknown variant \"Small\", expected \"small\" | \"large\""},
        {"door", FieldType::entity(), "f: no entity with id \"door\""},
        {DataList{"bad"}, FieldType::list(FieldType::number(), 2),
         "f[0]: expected number, got string"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of(c.data, c.type), c.error);
    // The third item is cut away before it is looked at.
    EXPECT_TRUE(coerce_dynamic(DataList{1.0, 2.0, "bad"}, FieldType::list(FieldType::number(), 2),
                               "f", no_lookup)
                    .has_value());
}

TEST(CoerceDynamicTest, RotationMapsAndColours) {
    auto yaw = coerce_dynamic(DataMap{{"yaw", 1.0}}, FieldType::rotation(), "r", no_lookup);
    ASSERT_TRUE(yaw);
    const Quat& q = *yaw->value.as_rotation();
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_FLOAT_EQ(q.y, std::sin(0.5f));
    // A later angle replaces an earlier one; an angle past the 32-bit range counts as 0.
    auto twice =
        coerce_dynamic(DataMap{{"yaw", 1.0}, {"yaw", 1e39}}, FieldType::rotation(), "r", no_lookup);
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->value, Value::rotation(0, 0, 0, 1));
    EXPECT_EQ(error_of(DataMap{{"Yaw", 1.0}}, FieldType::rotation(), ""),
              ".Yaw: unknown angle \"Yaw\", expected pitch, yaw or roll");

    auto grey = coerce_dynamic("#808080", FieldType::color(), "c", no_lookup);
    ASSERT_TRUE(grey);
    EXPECT_NEAR(grey->value.as_color()->r, 0.2158606f, 1e-7);
    EXPECT_EQ(color_to_hex(*grey->value.as_color()), "#808080");
    auto upper = color_from_hex("#FFaa00");
    ASSERT_TRUE(upper);
    EXPECT_EQ(color_to_hex(*upper), "#ffaa00");
}

TEST(CoerceDynamicTest, EntitiesThroughTheNameResolver) {
    std::map<std::string, std::uint32_t, std::less<>> names{{"door", 7}};
    NameResolver resolver(names);
    auto r = coerce_dynamic("door", FieldType::entity(), "e", resolver);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value, Value::entity(7));
    EXPECT_FALSE(coerce_dynamic("gate", FieldType::entity(), "e", resolver));
}

std::vector<FieldDef> speed_color() {
    std::vector<FieldDef> f;
    f.push_back(field("speed", FieldType::number(0, 10), Value::number(1)));
    f.push_back(field("color", FieldType::color(), Value::color(0, 0, 0)));
    return f;
}

TEST(CoerceFieldsTest, CollectsEveryProblem) {
    DataValue bad = DataMap{{"speed", 2.0}, {"speed", 3.0}, {"colour", "#ffffff"}};
    auto r = coerce_fields(bad, speed_color(), "tovlen.toml: blocks.x", no_lookup);
    ASSERT_FALSE(r);
    ASSERT_EQ(r.error().size(), 2u);
    EXPECT_EQ(r.error()[0], (Issue{"tovlen.toml: blocks.x.speed", "duplicate field \"speed\""}));
    EXPECT_EQ(r.error()[1], (Issue{"tovlen.toml: blocks.x.colour", "unknown field \"colour\""}));

    DataValue mixed = DataMap{{"color", "#12"}, {"speed", "fast"}, {"extra", 1.0}};
    auto m = coerce_fields(mixed, speed_color(), "", no_lookup);
    ASSERT_FALSE(m);
    ASSERT_EQ(m.error().size(), 3u);
    EXPECT_EQ(m.error()[0].path, "extra");
    EXPECT_EQ(m.error()[1], (Issue{"speed", "expected number, got string"}));
    EXPECT_EQ(m.error()[2].path, "color");

    auto not_map = coerce_fields(DataList{}, speed_color(), "p", no_lookup);
    ASSERT_FALSE(not_map);
    EXPECT_EQ(not_map.error(), (Issues{{"p", "expected a map of fields"}}));
}

TEST(CoerceFieldsTest, ValuesInFieldOrderWithDefaults) {
    auto r = coerce_fields(DataMap{{"color", "#ffffff"}, {"speed", 20.0}}, speed_color(), "s",
                           no_lookup);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->values, (ValueList{Value::number(10), Value::color(1, 1, 1)}));
    EXPECT_EQ(r->warnings, (Issues{{"s.speed", "20 is outside 0..=10, clamped to 10"}}));

    auto defaults = coerce_fields(DataMap{}, speed_color(), "", no_lookup);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->values, (ValueList{Value::number(1), Value::color(0, 0, 0)}));
    EXPECT_TRUE(defaults->warnings.empty());

    // A record field reports only the first of its errors, at the nested path.
    std::vector<FieldDef> outer;
    outer.push_back(field("inner", FieldType::record(speed_color()),
                          Value::list({Value::number(1), Value::color(0, 0, 0)})));
    auto nested =
        coerce_fields(DataMap{{"inner", DataMap{{"a", 1.0}, {"b", 1.0}}}}, outer, "", no_lookup);
    ASSERT_FALSE(nested);
    EXPECT_EQ(nested.error(), (Issues{{"inner.a", "unknown field \"a\""}}));
}

}  // namespace
}  // namespace morva::schema
