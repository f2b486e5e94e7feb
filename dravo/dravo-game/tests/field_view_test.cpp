/*
 * Pins what `field_view` gives for a value read with a field type: a table pairs a value and a
 * type with the view they must produce. The type matters as much as the value, since enumeration 1
 * reads as "angry" with the mood type and as the number 1 with the integer type. Small helpers
 * build the expected views, and a single loop compares them.
 */
#include "dravo/dravo-game/field_view.h"

#include <gtest/gtest.h>

namespace dravo::game {
namespace {

using morva::schema::EntityRef;
using morva::schema::FieldType;
using morva::schema::Value;
using morva::schema::Vec3;
using Storage = FieldView::Storage;

// Integers, floats and enumeration indexes that get no name share this one double form, so -7 is
// expected as -7.0.
FieldView number(double n) { return FieldView(Storage(n)); }
FieldView text(std::string s) { return FieldView(Storage(std::move(s))); }
// Lists, records and rotations share this form, so a record's view keeps its fields' order but not
// their names.
FieldView list(FieldViewList items) { return FieldView(Storage(std::move(items))); }

TEST(FieldView, Table) {
    // Two names make 0 and 1 the named indexes; 5 lies past them and falls back to its number.
    const FieldType mood = FieldType::enumeration({"calm", "angry"});
    struct Case {
        const char* name;
        Value value;
        FieldType type;
        FieldView want;
    };
    // The fractions used, 0.5 and 2.5, are exact in binary, so exact equality works without a
    // tolerance.
    const std::vector<Case> cases{
        {"bool", Value::boolean(true), FieldType::boolean(), FieldView(Storage(true))},
        {"int", Value::integer(-7), FieldType::integer(), number(-7)},
        {"float", Value::number(2.5), FieldType::number(), number(2.5)},
        {"vector", Value::vec3(1, 2, 3), FieldType::vector3(), FieldView(Storage(Vec3{1, 2, 3}))},
        {"rotation is four numbers", Value::rotation(0, 0.5f, 0, 1), FieldType::rotation(),
         list({number(0), number(0.5), number(0), number(1)})},
        {"color", Value::color(1, 0, 0), FieldType::color(), text("#ff0000")},
        {"string", Value::string("hi"), FieldType::string(8), text("hi")},
        {"enum", Value::enumeration(1), mood, text("angry")},
        {"enum past its names", Value::enumeration(5), mood, number(5)},
        {"enum read with another type", Value::enumeration(1), FieldType::integer(), number(1)},
        {"entity", Value::entity(9), FieldType::entity(), FieldView(Storage(EntityRef{9}))},
        {"no entity", Value::entity(std::nullopt), FieldType::entity(),
         FieldView(Storage(EntityRef{}))},
        {"list of enums", Value::list({Value::enumeration(0), Value::enumeration(1)}),
         FieldType::list(mood, 4), list({text("calm"), text("angry")})},
        {"empty list", Value::list({}), FieldType::list(mood, 4), list({})},
        {"record fields by their own types",
         Value::list({Value::enumeration(1), Value::color(0, 0, 0), Value::integer(3)}),
         FieldType::record({morva::schema::field("mood", mood, Value::enumeration(0)),
                            morva::schema::field("tint", FieldType::color(), Value::color(0, 0, 0)),
                            morva::schema::field("n", FieldType::integer(), Value::integer(0))}),
         list({text("angry"), text("#000000"), number(3)})},
        {"list read with a scalar type", Value::list({Value::enumeration(1)}), mood,
         list({text("angry")})},
    };
    for (const Case& c : cases) EXPECT_EQ(field_view(c.value, c.type), c.want) << c.name;
}

}  // namespace
}  // namespace dravo::game
