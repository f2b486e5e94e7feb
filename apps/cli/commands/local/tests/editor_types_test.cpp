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

}  // namespace
}  // namespace cli

namespace cli {
namespace {

TEST(GlobalsTypedefs, AKindNamedLikeADeclaredTypeIsNotDeclaredTwice) {
    // The camera block's component and the camera's mode option share the name CameraMode; the
    // language server refuses a file that declares one type twice.
    const std::vector<ComponentTypes> kinds = {
        {"CameraMode", {schema::field("mode", schema::FieldType::number(0, 10), {})}},
        {"Vector3", {}},
        {"Door", {}},
    };
    const std::string text = globals_typedefs(kinds);
    EXPECT_EQ(text.find("\ntype CameraMode = {"), std::string::npos);
    EXPECT_NE(text.find("type CameraMode = "), std::string::npos);
    EXPECT_EQ(text.find("\ntype Vector3 = {}"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\ntype Door = {}\n"));
    // An extern type of the fixed text (a value class) is a name taken too.
    EXPECT_EQ(globals_typedefs(std::vector<ComponentTypes>{{"Entity", {}}, {"TestClient", {}}})
                  .find("\ntype Entity = {}"),
              std::string::npos);
}

TEST(GlobalsTypedefs, AFieldNamedByAReservedWordIsAQuotedKey) {
    // A bare `until:` is no Luau type syntax: the editors' analyzer would refuse the whole file.
    const std::vector<ComponentTypes> kinds = {
        {"Debris", {schema::field("until", schema::FieldType::number(0, 10), {}),
                    schema::field("type", schema::FieldType::number(0, 10), {})}},
    };
    EXPECT_TRUE(globals_typedefs(kinds).ends_with(
        "\ntype Debris = {\n    [\"until\"]: number,\n    type: number,\n}\n"));
}

TEST(BlockComponentTypes, TheDeclaredComponentsOfTheBlocks) {
    morva::blocks::BlockDescriptor block;
    block.name = "doors";
    block.functions.push_back({.returns = schema::FieldType::boolean(),
                               .name = "open",
                               .params = {{schema::FieldType::entity(), "door"},
                                          {schema::FieldType::number(0, 10), "seconds"}},
                               .native = {}});
    block.functions.push_back(
        {.returns = std::nullopt, .name = "reset", .params = {}, .native = {}});
    block.events.push_back({.name = "Opened", .payload = {{schema::FieldType::entity(), "door"}}});
    block.components.push_back({.name = "Door",
                                .fields = {schema::field("open", schema::FieldType::boolean(), {})},
                                .replicated = true,
                                .ops = std::nullopt});
    const auto kinds = block_component_types(std::span(&block, 1));
    ASSERT_EQ(kinds.size(), 1u);
    EXPECT_EQ(kinds[0].name, "Door");
    EXPECT_EQ(globals_typedefs(kinds).substr(globals_typedefs({}).size()),
              "\ntype Door = {\n    open: boolean,\n}\n");
}

}  // namespace
}  // namespace cli
