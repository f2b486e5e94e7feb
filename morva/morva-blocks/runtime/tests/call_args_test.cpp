// Argument readers of block calls and the turn of an offset by a transform.
#include "morva/morva-blocks/runtime/call_args.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/new_world.h"

namespace morva::blocks {
namespace {

// A world of the core blocks only, each with its declared default settings; the argument test
// needs it for player entities and the Transform kind.
world::World core_world() {
    std::vector<BlockConfig> configs;
    for (auto& d : morva::blocks::bound_core_blocks())
        configs.push_back(world::block_config_defaults(std::move(d)));
    return std::move(*world::new_world({}, std::move(configs), nullptr));
}

TEST(CallArgs, TextAndPlayerArguments) {
    world::World world = core_world();
    const ScriptId player = world::join_player_entity(world, "Ann")->second;
    const ScriptId part = *world::allocate_script_id(world);
    ASSERT_TRUE(world::spawn_with_id(world, part));
    // One argument per case: text, a number, a player, an entity that isn't a player, and an
    // entity value that names none.
    const ValueList args = {Value::string("a"), Value::integer(3), Value::entity(player),
                            Value::entity(part), Value::entity(std::nullopt)};
    EXPECT_EQ(arg_text(args, 0), "a");
    EXPECT_EQ(arg_text(args, 1), "");
    EXPECT_EQ(arg_text(args, 9), "");
    EXPECT_EQ(arg_player(world, args, 2), player);
    // An existing entity that isn't a player gets its own message; an empty entity value, another
    // type and an index past the end share the "expected a player entity" one.
    EXPECT_EQ(arg_player(world, args, 3).error(), fmt::format("entity {} is not a player", part));
    EXPECT_EQ(arg_player(world, args, 4).error(), "argument 4: expected a player entity");
    EXPECT_EQ(arg_player(world, args, 0).error(), "argument 0: expected a player entity");
    EXPECT_EQ(arg_player(world, args, 7).error(), "argument 7: expected a player entity");
    EXPECT_TRUE(component_kind_id(world, "Transform"));
    EXPECT_FALSE(component_kind_id(world, "transform"));
}

TEST(CallArgs, TurnByTransform) {
    const double pi = std::numbers::pi;
    // Pi and the root of a half are rounded, so results are compared within 1e-5 per axis.
    auto near = [](std::array<float, 3> a, std::array<float, 3> b) {
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(a[i] - b[i]) > 1e-5f) return false;
        }
        return true;
    };
    const std::array<float, 3> east{1, 0, 0};
    EXPECT_TRUE(near(turn_by_transform(ValueList{Value::vec3(0, 0, 0), Value::number(pi)}, east),
                     {-1, 0, 0}));
    // A rotation that cannot be used falls back to the yaw.
    EXPECT_TRUE(near(
        turn_by_transform(
            ValueList{Value::vec3(0, 0, 0), Value::number(pi), Value::rotation(0, 0, 0, 0)}, east),
        {-1, 0, 0}));
    // Half-angle sine and cosine of a quarter turn about y. The yaw of pi in the same list would
    // give (-1, 0, 0), so (0, 0, -1) shows that a usable rotation wins over the yaw.
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE(near(
        turn_by_transform(
            ValueList{Value::vec3(0, 0, 0), Value::number(pi), Value::rotation(0, h, 0, h)}, east),
        {0, 0, -1}));
    EXPECT_TRUE(near(turn_by_transform(ValueList{Value::vec3(0, 0, 0)}, east), east));
}

}  // namespace
}  // namespace morva::blocks
