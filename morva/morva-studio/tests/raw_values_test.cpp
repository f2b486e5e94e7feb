/*
 * Checks how loosely typed data is brought into the form a field stores. convert_field_value
 * handles one value against one field definition, and convert_field_table does the same for a map
 * of named fields. Both take a path that ends up in the issue when they refuse, and a resolver
 * that decides which entity ids exist. Values that can be repaired, such as a number out of range,
 * are accepted in changed form; an unknown entity or field is refused.
 */
#include "morva/morva-studio/raw_values.h"

#include <gtest/gtest.h>

#include "dravo/dravo-studio/doc/data_json.h"
#include "morva/morva-studio/tests/edit_fixture.h"

namespace morva::studio {
namespace {

using namespace testing;

// Each field type: the value given, the value stored (map entries in order) and how many
// repairs warned.
TEST(FieldValues, NormalFormPerType) {
    // Declared as "to" then "n", the reverse of the order given in the record case below, which
    // shows that the given order wins.
    const FieldType record =
        FieldType::record({schema::field("to", FieldType::entity(), Value::entity(std::nullopt)),
                           schema::field("n", FieldType::integer(0, 9), Value::integer(0))});
    struct Case {
        const char* name;
        FieldType type;
        Value fallback;
        DataValue given;
        DataValue stored;
    };
    // Repairs show as a difference between given and stored: 50 is clamped to 10, and the
    // quaternion 0, 0, 0, 2 is divided by its length 2 to give 0, 0, 0, 1. Forms that already fit
    // are kept, so angles do not become a quaternion, nor an enum name an index. A record field
    // that is not given stays absent instead of being filled with its default.
    const Case cases[] = {
        {"integer 2.0", FieldType::integer(0, 10), Value::integer(0), 2.0, DataValue(2.0)},
        {"number clamped", FieldType::number(0, 10), Value::number(0), 50.0, DataValue(10.0)},
        {"vector widened", FieldType::vector3(), Value::vec3(0, 0, 0), list({0.1, 2.0, -0.3}),
         list({0.1, 2.0, -0.3})},
        {"rotation as angles kept", FieldType::rotation(), Value::rotation(0, 0, 0, 1),
         map({{"yaw", 1.5}, {"pitch", 0.25}}), map({{"yaw", 1.5}, {"pitch", 0.25}})},
        {"rotation as a quaternion normalised", FieldType::rotation(), Value::rotation(0, 0, 0, 1),
         list({0.0, 0.0, 0.0, 2.0}), list({0.0, 0.0, 0.0, 1.0})},
        {"colour as hex text", FieldType::color(), Value::color(1, 1, 1), DataValue("#FF8000"),
         DataValue("#ff8000")},
        {"text cut", FieldType::string(4), Value::string(""), DataValue("abcdef"),
         DataValue("abcd")},
        {"enum by name", FieldType::enumeration({"plain", "bold"}), Value::enumeration(0),
         DataValue("bold"), DataValue("bold")},
        {"entity id kept", FieldType::entity(), Value::entity(std::nullopt), DataValue("b"),
         DataValue("b")},
        {"no entity", FieldType::entity(), Value::entity(std::nullopt), DataValue(), DataValue()},
        {"list cut", FieldType::list(FieldType::number(), 2), Value::list({}),
         list({1.0, 2.0, 3.0}), list({1.0, 2.0})},
        {"record keeps the given entries in order", record, Value::list({}),
         map({{"n", 3.0}, {"to", DataValue("a")}}), map({{"n", 3.0}, {"to", DataValue("a")}})},
        {"record of one entry", record, Value::list({}), map({{"to", DataValue("c")}}),
         map({{"to", DataValue("c")}})},
    };
    const StudioDoc doc = small_doc();
    for (const Case& c : cases) {
        const FieldDef def = schema::field("f", c.type, c.fallback);
        // The resolver looks ids up in small_doc, so the entity cases may use only "a", "b" or
        // "c".
        auto converted = convert_field_value(c.given, def, "p.f", DocEntityResolver(doc));
        ASSERT_TRUE(converted) << c.name << ": " << issue_text(converted.error());
        EXPECT_EQ(*converted, c.stored)
            << c.name << ": " << dravo::studio::data_to_json(*converted);
    }
}

TEST(FieldValues, Refusals) {
    const StudioDoc doc = small_doc();
    const EditSchema schema = small_schema();
    const FieldDef link = schema::field("to", FieldType::entity(), Value::entity(std::nullopt));
    auto unknown = convert_field_value(DataValue("zz"), link, "x.L.to", DocEntityResolver(doc));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), (Issue{"x.L.to", "no entity with id \"zz\""}));
    // Block settings and table rows resolve no entity at all.
    EXPECT_FALSE(
        convert_field_value(DataValue("a"), link, "blocks.b.to", schema::NoLookupResolver()));

    const auto& health = schema.kinds.at("Health");
    struct Case {
        DataValue table;
        Issue issue;
    } const cases[] = {
        {DataValue(1.0), {"t", "expected a table of fields"}},
        {list({}), {"t", "expected a table of fields"}},
        {map({{"nope", 1.0}}), {"t.nope", "unknown field \"nope\""}},
        {map({{"level", 1.0}, {"level", 2.0}}), {"t.level", "duplicate field \"level\""}},
    };
    // An empty list is refused like a number, for it is not a map. For a bad field, the path is
    // the table's path with the field name added.
    for (const Case& c : cases) {
        auto converted = convert_field_table(c.table, health, "t", schema::NoLookupResolver());
        ASSERT_FALSE(converted) << issue_text(c.issue);
        EXPECT_EQ(converted.error(), c.issue);
    }
    // Null counts as a table with no fields, unlike the empty list above, and no defaults are
    // filled in.
    auto empty = convert_field_table(DataValue(), health, "t", schema::NoLookupResolver());
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, map({}));
}

TEST(FieldValues, WidenF32) {
    // A plain cast of 0.1f to double gives about 0.100000001490116, which would show up in stored
    // text. The result has to be the double written with the same short decimal, while -2.5 is
    // exact in both types.
    EXPECT_EQ(widen_f32(0.1f), 0.1);
    EXPECT_EQ(widen_f32(1e30f), 1e30);
    EXPECT_EQ(widen_f32(-2.5f), -2.5);
}

}  // namespace
}  // namespace morva::studio
