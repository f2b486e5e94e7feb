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

std::vector<std::string> keys(World& world) {
    std::vector<std::string> out;
    for (const HudElement& e : client_ui(world).hud_elements) out.push_back(e.key);
    return out;
}

TEST(ClientUi, HudElementsShareOneKeySpace) {
    World world;
    set_hud_text(world, {"hp", HudText{"100"}});
    set_hud_text(world, {"gold", HudCounter{"ÄÖÜäöüÄÖÜäöüÄÖÜä and more", "", ""}});
    set_hud_text(world, {"hp", HudBar{50, 100}});
    EXPECT_EQ(keys(world), (std::vector<std::string>{"hp", "gold"}));
    EXPECT_EQ(client_ui(world).hud_elements[0].payload.index(), 3u);
    EXPECT_EQ(std::get<HudCounter>(client_ui(world).hud_elements[1].payload).value,
              "ÄÖÜäöüÄÖÜäöüÄÖÜä");
    EXPECT_TRUE(remove_hud_element(world, "hp"));
    EXPECT_FALSE(remove_hud_element(world, "hp"));
    set_hud_text(world, {"hp", HudText{"back"}});
    EXPECT_EQ(keys(world), (std::vector<std::string>{"gold", "hp"}));
}

TEST(ClientUi, ScriptActionsCountTapSlotsAndHiding) {
    World world;
    for (const char* id : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
        EXPECT_EQ(define_script_action(world, action(id)), std::nullopt);
    }
    EXPECT_EQ(define_script_action(world, action("i")), "at most 8 game actions");
    EXPECT_EQ(define_script_action(world, action("a", ActionSlot::LeftTap)), std::nullopt);
    EXPECT_EQ(define_script_action(world, action("jump")), std::nullopt);
    EXPECT_EQ(define_script_action(world, action("b", ActionSlot::LeftTap)), std::nullopt);
    const auto& actions = client_ui(world).script_actions;
    EXPECT_EQ(actions[0].slot, ActionSlot::Button);
    EXPECT_EQ(actions[1].slot, ActionSlot::LeftTap);
    EXPECT_EQ(actions.size(), 9u);

    EXPECT_EQ(set_action_shown(world, "sprint", false), "no action \"sprint\"");
    EXPECT_EQ(set_action_shown(world, "interact", false), std::nullopt);
    EXPECT_EQ(set_action_shown(world, "a", false), std::nullopt);
    EXPECT_EQ(set_action_shown(world, "a", false), std::nullopt);
    EXPECT_EQ(client_ui(world).hidden_actions, (std::vector<std::string>{"interact", "a"}));
    EXPECT_EQ(set_action_shown(world, "a", true), std::nullopt);
    EXPECT_EQ(client_ui(world).hidden_actions, (std::vector<std::string>{"interact"}));

    set_hud_text(world, {"hp", HudText{"1"}});
    reset_client_ui(world);
    EXPECT_TRUE(client_ui(world).hud_elements.empty());
    EXPECT_TRUE(client_ui(world).hidden_actions.empty());
    EXPECT_EQ(client_ui(world).script_actions.size(), 9u);
    EXPECT_EQ(client_ui(world).ui_loads, 1u);
}

TEST(ClientUi, TheGamesOwnActionsCanBeHidden) {
    World world;
    insert_actions(world, {action("stats")});
    EXPECT_EQ(set_action_shown(world, "stats", false), std::nullopt);
    EXPECT_EQ(client_ui(world).hidden_actions, (std::vector<std::string>{"stats"}));
    EXPECT_EQ(set_action_shown(world, "badges", false), "no action \"badges\"");
}

}  // namespace
}  // namespace morva::world::scene
