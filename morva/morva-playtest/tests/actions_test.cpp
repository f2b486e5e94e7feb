// The held-action bits of the game's own actions over ticks.

#include "morva/morva-playtest/behaviour/actions.h"

#include <gtest/gtest.h>

namespace morva::playtest {
namespace {

BotView view_at(std::uint32_t tick, std::uint32_t hz, std::vector<std::string> actions) {
    BotView v;
    v.tick = tick;
    v.tick_hz = hz;
    v.actions = std::move(actions);
    return v;
}

// Sprint sits at index 1 and again at 2, and only bit 1 is expected; "jump2" at index 0 adds
// nothing.
TEST(ActionButtons, SprintOnlyWhenFarAndFirstIdOnly) {
    const BotView v = view_at(1, 30, {"jump2", "sprint", "sprint"});
    EXPECT_EQ(action_buttons(v, true, true, false), 1u << 1);
    EXPECT_EQ(action_buttons(v, true, false, false), 0u);
    EXPECT_EQ(action_buttons(v, false, true, false), 0u);
    EXPECT_EQ(action_buttons(view_at(1, 30, {"a"}), true, true, false), 0u);
}

// At 30 ticks a second the cycle is 450 ticks and its last second is ticks 420 to 449; 870 is tick
// 420 of the next cycle. Tick 430 without moving shows that the time alone is not enough.
TEST(ActionButtons, CrouchInTheLastSecondOfFifteen) {
    const std::vector<std::string> ids = {"crouch"};
    struct Case {
        std::uint32_t tick;
        bool moving;
        bool crouch;
    };
    const Case cases[] = {{419, true, false}, {420, true, true},  {449, true, true},
                          {450, true, false}, {869, true, false}, {870, true, true},
                          {430, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(action_buttons(view_at(c.tick, 30, ids), c.moving, false, false) != 0, c.crouch)
            << c.tick;
    }
}

TEST(ActionButtons, OtherActionsInTurnSixSecondsIntoTwelve) {
    // Other actions at indices 2 and 5.
    const std::vector<std::string> ids = {"sprint", "crouch", "wave", "", "ready", "dig"};
    // The empty id and "ready" are left out, as are sprint and crouch.
    EXPECT_EQ(other_action_indices(ids), (std::vector<std::uint32_t>{2, 5}));
    struct Case {
        std::uint32_t tick;
        std::uint32_t mask;
    };
    // Tick 180 is second 6, 540 is second 18 and 900 is second 30, so the turn goes 2, 5, 2. Tick
    // 181 shows that the bit lasts one tick.
    const Case cases[] = {{180, 1u << 2}, {181, 0}, {540, 1u << 5}, {900, 1u << 2}, {0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(action_buttons(view_at(c.tick, 30, ids), false, false, false), c.mask) << c.tick;
    }
}

TEST(ActionButtons, AbilitiesInFightsAndReadyEveryTwoSeconds) {
    BotView v = view_at(4, 20, {"fireball", "ready", "heal"});
    // "nope" has no action, so the turn is taken over the other two.
    v.usable_abilities = {"nope", "heal", "fireball"};
    EXPECT_EQ(action_buttons(v, false, false, false), 0u);
    // k = 4 / 2 = 2, modulo 2 abilities → "heal"... the list is [heal(2), fireball(0)].
    EXPECT_EQ(action_buttons(v, false, false, true), 1u << 2);
    // 6 / 2 = 3, and 3 modulo 2 is 1: fireball, whose action index is 0.
    v.tick = 6;
    EXPECT_EQ(action_buttons(v, false, false, true), 1u << 0);
    v.tick = 7;
    EXPECT_EQ(action_buttons(v, false, false, true), 0u);
    v.usable_abilities.clear();
    v.ready_wanted = true;
    // Two seconds at 20 ticks a second are 40 ticks.
    v.tick = 40;
    EXPECT_EQ(action_buttons(v, false, false, false), 1u << 1);
    v.tick = 41;
    EXPECT_EQ(action_buttons(v, false, false, false), 0u);
}

// Sprint at index 35 lies past the 32 bits, so it gets none although the other conditions for it
// hold.
TEST(ActionButtons, OnlyTheFirstThirtyTwoActionsCount) {
    std::vector<std::string> ids(40, "x");
    ids[35] = "sprint";
    EXPECT_EQ(action_buttons(view_at(1, 30, ids), true, true, false), 0u);
    EXPECT_EQ(action_index(ids, "sprint"), std::nullopt);
}

}  // namespace
}  // namespace morva::playtest
