// Block value equality, the value text that warnings quote, and the list conversions.
#include "morva/morva-blocks/block_values.h"

#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-blocks/value_debug_text.h"

namespace morva::blocks {
namespace {

using schema::Value;

TEST(BlockValues, Equality) {
    const double nan = std::nan("");
    struct Case {
        Value a, b;
        bool equal;
    };
    // Kinds are not converted, so Int 1 differs from Float 1. Numbers compare as floating point
    // does: NaN is unequal even to itself, and -0 equals 0. Lists compare in order. The rotations
    // (0, 0, 0, 1) and (0, 0, 0, -1) are the same turn but count as different, since the stored
    // components are compared. No entity is not the same as entity 0.
    const Case cases[] = {
        {Value::number(nan), Value::number(nan), false},
        {Value::vec3(0, -0.0f, 0), Value::vec3(0, 0, 0), true},
        {Value::integer(1), Value::number(1), false},
        {Value::list({Value::integer(1), Value::integer(2)}),
         Value::list({Value::integer(2), Value::integer(1)}), false},
        {Value::list({}), Value::list({}), true},
        {Value::entity(std::nullopt), Value::entity(std::nullopt), true},
        {Value::entity(std::nullopt), Value::entity(0), false},
        {Value::string("a"), Value::enumeration(0), false},
        {Value::rotation(0, 0, 0, 1), Value::rotation(0, 0, 0, -1), false},
        {Value::string("door"), Value::string("door"), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(block_values_equal(c.a, c.b), c.equal)
            << value_debug_text(c.a) << " " << value_debug_text(c.b);
    }
}

TEST(BlockValues, Text) {
    // Each text names its kind, also inside a list. Whole Floats keep their ".0", and quotes,
    // backslashes and line ends in a text are escaped, so a value stays on one line.
    const std::pair<Value, const char*> cases[] = {
        {Value::boolean(true), "Bool(true)"},
        {Value::integer(-3), "Int(-3)"},
        {Value::number(1), "Float(1.0)"},
        {Value::number(0.25), "Float(0.25)"},
        {Value::vec3(1, 2.5f, 0), "Vec3([1.0, 2.5, 0.0])"},
        {Value::rotation(0, 0, 0, 1), "Rotation([0.0, 0.0, 0.0, 1.0])"},
        {Value::color(1, 0.5f, 0), "Color([1.0, 0.5, 0.0])"},
        {Value::string("door"), "Str(\"door\")"},
        {Value::string("a\"b\\c\n"), "Str(\"a\\\"b\\\\c\\n\")"},
        {Value::enumeration(2), "Enum(2)"},
        {Value::entity(12), "Entity(Some(12))"},
        {Value::entity(std::nullopt), "Entity(None)"},
        {Value::list({Value::integer(1), Value::string("a")}), "List([Int(1), Str(\"a\")])"},
        {Value::list({}), "List([])"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(value_debug_text(value), text);
}

TEST(BlockValues, Lists) {
    EXPECT_EQ(strings_to_values({"a", "b"}),
              (schema::ValueList{Value::string("a"), Value::string("b")}));
    const std::vector<std::string> texts{"x"};
    EXPECT_EQ(text_copies_to_values(texts), (schema::ValueList{Value::string("x")}));
    // The ids keep the order they were given in, 3 before 1, with no sorting.
    EXPECT_EQ(entities_to_values({3, 1}), (schema::ValueList{Value::entity(3), Value::entity(1)}));
    EXPECT_EQ(ints_to_values({-1}), (schema::ValueList{Value::integer(-1)}));
    const schema::ValueList mixed{Value::vec3(1, 2, 3), Value::string("no")};
    const auto points = values_to_points(mixed);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], (std::array<float, 3>{1, 2, 3}));
    // A value that is no Vec3 becomes the origin and is not dropped, so the points keep the
    // indexes of the values. A caller cannot tell it from a real point at (0, 0, 0).
    EXPECT_EQ(points[1], (std::array<float, 3>{0, 0, 0}));
}

}  // namespace
}  // namespace morva::blocks
