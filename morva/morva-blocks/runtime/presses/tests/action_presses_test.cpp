// Presses of actions heard by their ids: the engine's three by their fixed ids, any other once
// a client has listed it (found again whenever the world's action ids change, a passing id past
// the list's limit included), and never another block's event or an event without ids.
#include "morva/morva-blocks/runtime/presses/action_presses.h"

#include <gtest/gtest.h>

#include <memory>

#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::blocks {
namespace {

BlockEvent press(std::uint32_t id) {
    return world::EventHandle{world::action_events, id}.queued({});
}

TEST(ActionPresses, EnginePressesByTheirIds) {
    struct Case {
        const char* what;
        BlockEvent event;
        bool jump, any;
    };
    const Case cases[] = {
        {"a jump", press(world::jump_press), true, true},
        {"a primary press", press(world::primary_press), false, true},
        {"another block's event", world::EventHandle{0, world::jump_press}.queued({}), false,
         false},
        {"an event without ids", BlockEvent{}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_engine_press(c.event, world::jump_press), c.jump) << c.what;
        EXPECT_EQ(is_action_press(c.event), c.any) << c.what;
    }
}

TEST(ActionPresses, NamedActionsFoundOnceListedAndAgainWhenIdsChange) {
    world::World w = world::testing::engine_world();
    const std::vector<std::string> names{"guard", "dash", "jump"};
    const auto owner = std::make_shared<const int>(0);
    ActionPresses presses;
    presses.refresh(w, owner, names);
    // Nothing listed yet: only the engine's jump has an id.
    EXPECT_EQ(presses.pressed(press(world::jump_press)), 2u);
    EXPECT_EQ(presses.pressed(press(3)), std::nullopt);

    world::note_player_actions(w, 1, {"dash", "guard"});
    const std::uint32_t dash = world::find_world_event(w, "actions", "dash").event;
    const std::uint32_t guard = world::find_world_event(w, "actions", "guard").event;
    presses.refresh(w, owner, names);
    EXPECT_EQ(presses.pressed(press(guard)), 0u);
    EXPECT_EQ(presses.pressed(press(dash)), 1u);
    EXPECT_TRUE(presses.presses(press(dash), 1));
    EXPECT_FALSE(presses.presses(press(dash), 0));
    EXPECT_EQ(presses.pressed(world::EventHandle{0, dash}.queued({})), std::nullopt);

    // Another owner (a context built anew) brings its own names.
    const auto other = std::make_shared<const int>(0);
    const std::vector<std::string> fewer{"dash"};
    presses.refresh(w, other, fewer);
    EXPECT_EQ(presses.pressed(press(dash)), 0u);
    EXPECT_EQ(presses.pressed(press(guard)), std::nullopt);
}

// Past the limit of lasting names an action is heard by its passing id while a list holds it,
// and no longer once the id is taken back and given to another name.
TEST(ActionPresses, PassingIdsAreFoundAgainWhenTakenBack) {
    world::World w = world::testing::engine_world();
    world::note_player_actions(w, 1, {});
    w.store.resource_mut<world::ActionEvents>()->names.resize(world::action_name_limit, "filler");
    const std::vector<std::string> names{"late"};
    const auto owner = std::make_shared<const int>(0);
    ActionPresses presses;
    world::note_player_actions(w, 1, {"late"});
    presses.refresh(w, owner, names);
    const auto passing = static_cast<std::uint32_t>(world::action_name_limit);
    EXPECT_EQ(presses.pressed(press(passing)), 0u);

    world::note_player_actions(w, 1, {"other"});
    ASSERT_EQ(world::find_world_event(w, "actions", "other").event, passing);
    presses.refresh(w, owner, names);
    EXPECT_EQ(presses.pressed(press(passing)), std::nullopt);
}

}  // namespace
}  // namespace morva::blocks
