// Presses of actions heard by their ids: the engine's three by their fixed ids, any other once
// a client has listed it (found again when the world's names grow), a press without ids by its
// names, and never another block's event that bears an action's names.
#include "morva/morva-blocks/runtime/presses/action_presses.h"

#include <gtest/gtest.h>

#include <memory>

#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::blocks {
namespace {

BlockEvent press(std::uint32_t id, const char* name) {
    return BlockEvent{"actions", name, {}, world::action_events, id};
}

TEST(ActionPresses, EnginePressesByTheirIds) {
    struct Case {
        const char* what;
        BlockEvent event;
        bool jump, any;
    };
    const Case cases[] = {
        {"a jump", press(world::jump_press, "jump"), true, true},
        {"a primary press", press(world::primary_press, "primary"), false, true},
        {"a jump by its names", {"actions", "jump", {}}, true, true},
        {"another block's event of those names", {"actions", "jump", {}, 0, 0}, false, false},
        {"a block event named jump", {"door", "jump", {}}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_engine_press(c.event, world::jump_press), c.jump) << c.what;
        EXPECT_EQ(is_action_press(c.event), c.any) << c.what;
    }
}

TEST(ActionPresses, NamedActionsFoundOnceListedAndAgainWhenNamesGrow) {
    world::World w = world::testing::engine_world();
    const std::vector<std::string> names{"guard", "dash", "jump"};
    const auto owner = std::make_shared<const int>(0);
    ActionPresses presses;
    presses.refresh(w, owner, names);
    // Nothing listed yet: only the engine's jump has an id; a press by names is still heard.
    EXPECT_EQ(presses.pressed(press(world::jump_press, "jump")), 2u);
    EXPECT_EQ(presses.pressed(press(3, "guard")), std::nullopt);
    EXPECT_EQ(presses.pressed({"actions", "guard", {}}), 0u);

    world::note_player_actions(w, 1, {"dash", "guard"});
    const std::uint32_t dash = world::find_world_event(w, "actions", "dash").event;
    const std::uint32_t guard = world::find_world_event(w, "actions", "guard").event;
    presses.refresh(w, owner, names);
    EXPECT_EQ(presses.pressed(press(guard, "guard")), 0u);
    EXPECT_EQ(presses.pressed(press(dash, "dash")), 1u);
    EXPECT_TRUE(presses.presses(press(dash, "dash"), 1));
    EXPECT_FALSE(presses.presses(press(dash, "dash"), 0));
    // By ids: the names an event bears do not count.
    EXPECT_EQ(presses.pressed(press(dash, "guard")), 1u);
    EXPECT_EQ(presses.pressed({"actions", "guard", {}, 0, 0}), std::nullopt);
    EXPECT_EQ(presses.pressed({"door", "guard", {}}), std::nullopt);

    // Another owner (a context built anew) brings its own names.
    const auto other = std::make_shared<const int>(0);
    const std::vector<std::string> fewer{"dash"};
    presses.refresh(w, other, fewer);
    EXPECT_EQ(presses.pressed(press(dash, "dash")), 0u);
    EXPECT_EQ(presses.pressed(press(guard, "guard")), std::nullopt);
}

}  // namespace
}  // namespace morva::blocks
