#include "morva/morva-blocks/core_blocks.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/player_controller_block.h"
#include "morva/morva-blocks/tests/declaration_text.h"
#include "morva/morva-blocks/tests/full_engine.h"
#include "morva/morva-schema/coerce_dynamic.h"

namespace morva::blocks {
namespace {

using testing::declarations_text;
using testing::full_engine;
using testing::read_golden;

// Every core declaration, field by field; the golden text is written from the block tables.
TEST(CoreBlocksTest, MatchGoldenDeclarations) {
    std::string got = declarations_text(core_blocks(full_engine()));
    std::string want = read_golden("core_blocks.golden");
    EXPECT_EQ(got, want);
    if (got != want) std::fprintf(stderr, "---- got ----\n%s", got.c_str());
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
    a[1].components[0].fields[0].name = "changed";
    EXPECT_EQ(b[1].components[0].fields[0].name, "shape");
    EXPECT_EQ(declarations_text(core_blocks()), declarations_text(b));
}

TEST(CoreBlocksTest, DefaultPartColorIsTheGreyText) {
    schema::Rgb grey = default_part_color();
    EXPECT_NEAR(grey.r, 0.2158606f, 1e-7);
    EXPECT_EQ(schema::color_to_hex(grey), "#808080");
}

TEST(PlayerControllerTest, PlayerDiffersOnTheFrozenFlagOnly) {
    using schema::Value;
    auto player = [](bool frozen) {
        return std::optional<ValueList>(
            ValueList{Value::string("a"), Value::boolean(frozen), Value::number(1)});
    };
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
