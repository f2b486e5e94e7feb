/*
 * Checks the client UI state kept in a World: HUD elements, toasts, and script actions with their
 * hidden list. Each test starts from a fresh World, changes it through the free functions and
 * reads the outcome back through client_ui. Refusals by the action functions are compared as
 * message strings, with nullopt for success, so rewording a message breaks these tests.
 */
#include "morva/morva-world/scene/client_ui.h"

#include <gtest/gtest.h>

#include "morva/morva-world/actions/actions.h"

namespace morva::world::scene {
namespace {

using dravo::package::ActionDef;
using dravo::package::ActionSlot;

ActionDef action(std::string id, ActionSlot slot = ActionSlot::Button) {
    ActionDef a = dravo::package::new_action(std::move(id));
    a.slot = slot;
    return a;
}

// Gives the keys in stored order, so a comparison checks order as well as content.
std::vector<std::string> keys(World& world) {
    std::vector<std::string> out;
    for (const HudElement& e : client_ui(world).hud_elements) out.push_back(e.key);
    return out;
}

TEST(ClientUi, HudElementsShareOneKeySpace) {
    World world;
    set_hud_text(world, {"hp", HudText{"100"}});
    // The value is 16 characters followed by a tail that must be cut. Each of the 16 takes two
    // bytes in UTF-8, so a limit counted in bytes would keep only half of them.
    set_hud_text(world, {"gold", HudCounter{"ÄÖÜäöüÄÖÜäöüÄÖÜä and more", "", ""}});
    set_hud_text(world, {"hp", HudBar{50, 100}});
    EXPECT_EQ(keys(world), (std::vector<std::string>{"hp", "gold"}));
    // Setting "hp" again replaced the text with a bar, the payload's fourth alternative, and kept
    // its place before "gold". Only removing the key and setting it again, as below, moves it to
    // the end.
    EXPECT_EQ(client_ui(world).hud_elements[0].payload.index(), 3u);
    EXPECT_EQ(std::get<HudCounter>(client_ui(world).hud_elements[1].payload).value,
              "ÄÖÜäöüÄÖÜäöüÄÖÜä");
    EXPECT_TRUE(remove_hud_element(world, "hp"));
    EXPECT_FALSE(remove_hud_element(world, "hp"));
    set_hud_text(world, {"hp", HudText{"back"}});
    EXPECT_EQ(keys(world), (std::vector<std::string>{"gold", "hp"}));
}

// Toasts queue three at a time, 3 s each: a push keeps, in order and with their start times,
// the toasts still showing or waiting, and refuses a seventeenth.
TEST(ClientUi, ToastsQueueThreeAtATime) {
    World world;
    const auto starts = [&] {
        std::vector<double> out;
        for (const HudToast& t : client_ui(world).toasts) out.push_back(t.shown_at);
        return out;
    };
    for (int i = 0; i < 5; ++i) push_toast(world, "t" + std::to_string(i + 1), "", 0);
    // Three toasts fill the slots at 0, so the fourth and fifth wait until those end at 3.
    EXPECT_EQ(starts(), (std::vector<double>{0, 0, 0, 3, 3}));
    push_toast(world, "at 4", "bell", 4);
    // At 4 the first three have ended and are dropped. Two slots are taken until 6 and the third
    // is free, so the new toast starts at once.
    EXPECT_EQ(starts(), (std::vector<double>{3, 3, 4}));
    EXPECT_EQ(client_ui(world).toasts.front().text, "t4");
    push_toast(world, "at 5", "", 5);
    EXPECT_EQ(starts(), (std::vector<double>{3, 3, 4, 6})) << "the fourth and fifth still show";

    World full;
    for (int i = 0; i < 17; ++i) push_toast(full, "t" + std::to_string(i + 1), "", 0);
    ASSERT_EQ(client_ui(full).toasts.size(), 16u);
    EXPECT_EQ(client_ui(full).toasts.back().text, "t16");
    // Sixteen toasts make five full rows of three, starting at 0, 3, 6, 9 and 12, and t16 alone
    // starts at 15.
    EXPECT_EQ(client_ui(full).toasts.back().shown_at, 15);
    push_toast(full, "still full", "", 2.5);
    EXPECT_EQ(client_ui(full).toasts.size(), 16u);
    push_toast(full, "next", "", 3);
    // At 3 the first row has ended: 16 - 3 + 1 = 14. At 2.5 it still showed, so there was no room.
    ASSERT_EQ(client_ui(full).toasts.size(), 14u);
    EXPECT_EQ(client_ui(full).toasts.back().shown_at, 15) << "beside t16";
    // 81 characters are cut to 80. The cut falls between the two accented letters, not inside one,
    // although each takes two bytes.
    push_toast(full, std::string(79, 'x') + "\u00e9\u00e9", "", 3);
    EXPECT_EQ(client_ui(full).toasts.back().text, std::string(79, 'x') + "\u00e9");
}

TEST(ClientUi, ScriptActionsCountTapSlotsAndHiding) {
    World world;
    for (const char* id : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
        EXPECT_EQ(define_script_action(world, action(id)), std::nullopt);
    }
    EXPECT_EQ(define_script_action(world, action("i")), "at most 8 game actions");
    EXPECT_EQ(define_script_action(world, action("a", ActionSlot::LeftTap)), std::nullopt);
    // Accepted with eight game actions already defined, so "jump" does not count towards the
    // limit. This is why the list ends with nine.
    EXPECT_EQ(define_script_action(world, action("jump")), std::nullopt);
    EXPECT_EQ(define_script_action(world, action("b", ActionSlot::LeftTap)), std::nullopt);
    const auto& actions = client_ui(world).script_actions;
    // By now "b" holds the left tap and "a" is a plain button, although "a" asked for the tap
    // first.
    EXPECT_EQ(actions[0].slot, ActionSlot::Button);
    EXPECT_EQ(actions[1].slot, ActionSlot::LeftTap);
    EXPECT_EQ(actions.size(), 9u);

    EXPECT_EQ(set_action_shown(world, "sprint", false), "no action \"sprint\"");
    EXPECT_EQ(set_action_shown(world, "interact", false), std::nullopt);
    EXPECT_EQ(set_action_shown(world, "a", false), std::nullopt);
    EXPECT_EQ(set_action_shown(world, "a", false), std::nullopt);
    // Hiding "a" twice lists it once, so a single show is enough to bring it back.
    EXPECT_EQ(client_ui(world).hidden_actions, (std::vector<std::string>{"interact", "a"}));
    EXPECT_EQ(set_action_shown(world, "a", true), std::nullopt);
    EXPECT_EQ(client_ui(world).hidden_actions, (std::vector<std::string>{"interact"}));

    set_hud_text(world, {"hp", HudText{"1"}});
    reset_client_ui(world);
    EXPECT_TRUE(client_ui(world).hud_elements.empty());
    EXPECT_TRUE(client_ui(world).hidden_actions.empty());
    // A reset clears the HUD and the hidden list but keeps the script actions, and it raises
    // ui_loads.
    EXPECT_EQ(client_ui(world).script_actions.size(), 9u);
    EXPECT_EQ(client_ui(world).ui_loads, 1u);
}

TEST(ClientUi, TheGamesOwnActionsCanBeHidden) {
    World world;
    insert_actions(world, {action("stats")});
    // "stats" is known only through insert_actions, not define_script_action, and can still be
    // hidden. "badges" is in neither place and is refused.
    EXPECT_EQ(set_action_shown(world, "stats", false), std::nullopt);
    EXPECT_EQ(client_ui(world).hidden_actions, (std::vector<std::string>{"stats"}));
    EXPECT_EQ(set_action_shown(world, "badges", false), "no action \"badges\"");
}

}  // namespace
}  // namespace morva::world::scene
