/*
 * Checks what the block declarations promise before any engine is attached, along with two small
 * helpers, the default part colour and the test for a changed player. The defaults of core and
 * catalog blocks are walked by two functions that call each other, one for a list of fields and
 * one for a type, so nested records and lists are reached at any depth. The other declaration
 * tests look at the core blocks alone.
 */
#include "morva/morva-blocks/core_blocks.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/block_list.h"
#include "morva/morva-blocks/blocks/player_controller/player_controller_block.h"
#include "morva/morva-blocks/tests/declaration_text.h"
#include "morva/morva-schema/coerce_dynamic.h"
#include "morva/morva-schema/coerce_value.h"

namespace morva::blocks {
namespace {

using testing::declarations_text;
using testing::read_golden;

// Every default already is a value of its slot's type, in range and of the right variant (the
// golden text prints an Int 2 and a Float 2 alike); records inside types are walked too.
void expect_defaults_fit(const std::vector<FieldDef>& fields, const std::string& where);

// Needed besides the check of the field's own default: an empty list is a fitting default, yet its
// element type may be a record whose fields have defaults of their own.
void expect_type_defaults_fit(const FieldType& type, const std::string& where) {
    if (const auto* record = type.as_record()) expect_defaults_fit(record->fields, where);
    if (const auto* list = type.as_list()) expect_type_defaults_fit(list->element(), where);
}

void expect_defaults_fit(const std::vector<FieldDef>& fields, const std::string& where) {
    for (const FieldDef& f : fields) {
        std::string at = where + "." + f.name;
        auto fitted = schema::coerce_value(f.default_value, f.type);
        // A failed ASSERT leaves only this call, which keeps `fitted` from being read without a
        // value; the caller goes on with its next list.
        ASSERT_TRUE(fitted) << at << ": " << fitted.error();
        // Coercion may succeed by converting, so the result must also equal the default as
        // declared.
        EXPECT_TRUE(schema::values_equal(*fitted, f.default_value)) << at;
        expect_type_defaults_fit(f.type, at);
    }
}

TEST(CoreBlocksTest, EveryDeclaredDefaultFitsItsType) {
    for (const BlockDescriptor& b : core_and_catalog()) {
        expect_defaults_fit(b.settings, b.name + " settings");
        for (const BlockComponent& c : b.components) expect_defaults_fit(c.fields, c.name);
        for (const TableDecl& t : b.tables) expect_defaults_fit(t.fields, b.name + " " + t.name);
        for (const BlockFunction& fn : b.functions) {
            for (const ParamDecl& p : fn.params) {
                expect_type_defaults_fit(p.type, b.name + "." + fn.name + "." + p.name);
            }
        }
    }
}

TEST(CoreBlocksTest, WithoutEngineEverySlotIsAbsent) {
    for (const BlockDescriptor& b : core_blocks()) {
        for (const BlockComponent& c : b.components) EXPECT_FALSE(c.ops) << c.name;
        for (const BlockFunction& f : b.functions) EXPECT_FALSE(f.native) << f.name;
        EXPECT_FALSE(b.on_entity_destroyed) << b.name;
        EXPECT_FALSE(b.on_player_left) << b.name;
    }
}

TEST(CoreBlocksTest, CallsGiveIndependentLists) {
    auto a = core_blocks();
    auto b = core_blocks();
    ASSERT_EQ(a.size(), core_block_count);
    // Changes one copy in place. Neither `b`, made before the change, nor a third call made after
    // it may show the new name, which rules out storage shared between calls.
    a[1].components[0].fields[0].name = "changed";
    EXPECT_EQ(b[1].components[0].fields[0].name, "shape");
    EXPECT_EQ(declarations_text(core_blocks()), declarations_text(b));
}

TEST(CoreBlocksTest, DefaultPartColorIsTheGreyText) {
    schema::Rgb grey = default_part_color();
    // The channels are linear light: 0x80 is 128/255, about 0.502 in sRGB, which is about 0.2159
    // linear. The hex text converts it back.
    EXPECT_NEAR(grey.r, 0.2158606f, 1e-7);
    EXPECT_EQ(schema::color_to_hex(grey), "#808080");
}

TEST(PlayerControllerTest, PlayerDiffersOnTheFrozenFlagOnly) {
    using schema::Value;
    auto player = [](bool frozen) {
        return std::optional<ValueList>(
            ValueList{Value::string("a"), Value::boolean(frozen), Value::number(1)});
    };
    // No player counts as not frozen, so one that appears unfrozen is no difference, while one
    // that appears frozen is.
    EXPECT_FALSE(player_differs(std::nullopt, std::nullopt));
    EXPECT_FALSE(player_differs(player(false), std::nullopt));
    EXPECT_TRUE(player_differs(player(true), std::nullopt));
    EXPECT_TRUE(player_differs(player(false), player(true)));
    EXPECT_FALSE(player_differs(player(true), player(true)));
    // A shorter list or another variant at position 1 counts as not frozen.
    EXPECT_FALSE(player_differs(ValueList{Value::string("a")}, player(false)));
    EXPECT_FALSE(player_differs(ValueList{Value::string("a"), Value::integer(1)}, player(false)));
}

}  // namespace
}  // namespace morva::blocks
