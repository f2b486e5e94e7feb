// Block module type files: generated member lines, type names and exact texts.

#include "dravo/dravo-script/load/typedefs.h"

#include <gtest/gtest.h>

#include "morva/morva-world/new_world.h"

namespace dravo::script {
namespace {

using morva::schema::FieldType;

TEST(BlockTypeName, SplitsAtUnderscoresAndDropsEmptyPieces) {
    for (auto [block, type] : {std::pair{"physics_play", "PhysicsPlay"}, std::pair{"chat", "Chat"},
                               std::pair{"a__b_", "AB"}, std::pair{"x2_y", "X2Y"}}) {
        EXPECT_EQ(block_type_name(block), type) << block;
    }
}

TEST(TypeKey, ReservedWordsAreQuotedKeysAndUnnamedParameters) {
    EXPECT_EQ(type_key("until"), "[\"until\"]");
    EXPECT_EQ(type_key("end"), "[\"end\"]");
    EXPECT_EQ(type_key("type"), "type");
    EXPECT_EQ(type_key("speed"), "speed");
    const morva::blocks::ParamDecl params[] = {{FieldType::number(0, 1), "until"},
                                               {FieldType::boolean(), "on"}};
    EXPECT_EQ(format_params(params), "number, on: boolean");
}

TEST(FormatTableType, OneMemberALine) {
    const std::vector<std::string> members = {"a: number", "b: () -> ()"};
    EXPECT_EQ(format_table_type(members), "{\n    a: number,\n    b: () -> (),\n}");
    EXPECT_EQ(format_table_type({}), "{}");
}

TEST(BlockModuleTypedefs, GeneratedFromTheWorldsBlocksInBlockOrder) {
    morva::blocks::BlockDescriptor chat;
    chat.name = "chat";
    chat.functions.push_back({std::nullopt, "reset", {}, {}});
    chat.functions.push_back({FieldType::enumeration({"on", "off"}),
                              "say",
                              {{FieldType::entity(), "player"}, {FieldType::string(100), "text"}},
                              {}});
    chat.events.push_back(
        {"Message", {{FieldType::entity(), "player"}, {FieldType::string(100), "text"}}});
    morva::blocks::BlockDescriptor empty;
    empty.name = "quiet_zone";
    auto world = morva::world::new_world(
        {}, {morva::world::block_config_defaults(chat), morva::world::block_config_defaults(empty)},
        nullptr);
    ASSERT_TRUE(world);
    auto files = block_module_typedefs(*world);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].first, "chat");
    EXPECT_EQ(files[0].second,
              "-- require(\"@blocks/chat\"). Generated; do not edit.\n"
              "export type Chat = {\n"
              "    reset: () -> (),\n"
              "    say: (player: Entity?, text: string) -> \"on\" | \"off\",\n"
              "    onMessage: (fn: (player: Entity?, text: string) -> ()) -> (),\n"
              "}\n"
              "return (nil :: any) :: Chat");
    EXPECT_EQ(files[1].second,
              "-- require(\"@blocks/quiet_zone\"). Generated; do not edit.\n"
              "export type QuietZone = {}\n"
              "return (nil :: any) :: QuietZone");
}

}  // namespace
}  // namespace dravo::script
