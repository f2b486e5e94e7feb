// The text of the editor type files.
#include "apps/cli/commands/local/editor_types.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

namespace schema = morva::schema;

TEST(GlobalsTypedefs, ComponentKindsInByteOrderWithTheirFieldTypes) {
    const std::vector<ComponentTypes> kinds = {
        {"alpha",
         {schema::field("mode", schema::FieldType::enumeration({"a", "b"}), {}),
          schema::field("one", schema::FieldType::enumeration({"a"}), {}),
          schema::field("speed", schema::FieldType::number(0, 10), {})}},
        {"Zeta", {}},
    };
    const std::string text = globals_typedefs(kinds);
    const std::string header =
        "-- Luau type definitions for this package. Generated; do not edit.\n\n";
    ASSERT_EQ(text.rfind(header, 0), 0u);
    EXPECT_EQ(header.size(), 68u);
    const std::string tail =
        "declare function log(...: any): ()\r\n"
        "\ntype Zeta = {}\n"
        "\ntype alpha = {\n    mode: (\"a\" | \"b\"),\n    one: \"a\",\n    speed: number,\n}\n";
    EXPECT_TRUE(text.ends_with(tail)) << text.substr(text.size() - 200);
}

TEST(BlockModuleTypedef, HeaderTypeAndReturn) {
    EXPECT_EQ(block_module_typedef("physics_play"),
              "-- require(\"@blocks/physics_play\"). Generated; do not edit.\n"
              "export type PhysicsPlay = {}\n"
              "return (nil :: any) :: PhysicsPlay\n");
    const std::vector<std::string> members = {"a: number", "b: () -> ()"};
    EXPECT_EQ(format_table_type(members), "{\n    a: number,\n    b: () -> (),\n}");
}

}  // namespace
}  // namespace cli
