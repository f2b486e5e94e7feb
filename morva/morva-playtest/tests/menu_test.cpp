// A bot's menu answers per menu kind, its reading time, and its tutorial and trade replies.

#include <gtest/gtest.h>

#include "morva/morva-playtest/behaviour/menu_answers.h"
#include "morva/morva-playtest/bots.h"

namespace morva::playtest {
namespace {

namespace body = dravo::net::ui::menu_body;
namespace reply = dravo::net::ui_reply;
using dravo::net::ui::panel_item::Button;
using dravo::net::ui::panel_item::Text;

gameui::OpenMenu menu(std::uint32_t id, gameui::MenuSpec spec) {
    gameui::OpenMenu m;
    m.menu = id;
    m.body = std::move(spec);
    return m;
}

BotState reader() {
    BotState bot = new_bot_state(7);
    bot.clock_offset = 0;
    bot.skill = 0.6f;  // reads for one second at 20 Hz
    return bot;
}

// Shows the menu at tick 0 and answers once the reading time has passed.
std::optional<gameui::UiReply> answer_after_reading(BotState& bot, const gameui::OpenMenu& m) {
    // The call at tick 0 starts the reading, and 19 is one tick short of the 20 needed. Calling
    // only at 20 would not show when the reading began.
    EXPECT_EQ(answer_menu(bot, &m, 0, 20), std::nullopt);
    EXPECT_EQ(answer_menu(bot, &m, 19, 20), std::nullopt);
    return answer_menu(bot, &m, 20, 20);
}

TEST(MenuAnswers, CandidatesPerKind) {
    body::Inventory inventory;
    inventory.items.push_back({.id = "sword", .actions = {{"drop", "Drop"}, {"equip", "Equip"}}});
    body::Shop shop;
    shop.items = {{.id = "a"}, {.id = "b", .owned = true}, {.id = "c", .locked = "level 3"}};
    // Only the stack flag differs from the shop above: the owned "b" is offered again, while the
    // locked "c" stays out.
    body::Shop stack_shop = shop;
    stack_shop.stack = true;
    body::List list;
    list.rows = {{.id = "r1", .pickable = true}, {.id = "r2"}};
    body::Panel panel;
    panel.items = {Text{"hi"}, Button{"go", "Go"}};
    struct Case {
        gameui::MenuSpec spec;
        std::vector<MenuCandidate> candidates;
    };
    // A candidate is an id with an action, which is empty for the kinds other than the inventory.
    // Rows that are not pickable and plain text give no candidate.
    const Case cases[] = {
        {inventory, {{"sword", "drop"}, {"sword", "equip"}}},
        {shop, {{"a", ""}}},
        {stack_shop, {{"a", ""}, {"b", ""}}},
        {body::Crafting{{{.id = "plank"}}}, {{"plank", ""}}},
        {body::Choice{false, {{.id = "left"}, {.id = "right"}}}, {{"left", ""}, {"right", ""}}},
        {body::Dialog{.replies = {{"bye", "Bye"}}}, {{"bye", ""}}},
        {list, {{"r1", ""}}},
        {body::Confirm{}, {{"yes", ""}, {"no", ""}}},
        {panel, {{"go", ""}}},
    };
    for (const auto& c : cases) EXPECT_EQ(menu_candidates(menu(1, c.spec)), c.candidates);
}

TEST(MenuAnswers, ReadsThenPicksEquipThenClosesAfterAnotherReading) {
    body::Inventory inventory;
    inventory.items.push_back({.id = "sword", .actions = {{"drop", "Drop"}, {"equip", "Equip"}}});
    const gameui::OpenMenu m = menu(9, inventory);
    BotState bot = reader();
    // No open menu means no answer, and the reading of the real menu still starts at tick 0 below.
    EXPECT_EQ(answer_menu(bot, nullptr, 0, 20), std::nullopt);
    // Equip is picked although drop is listed first.
    EXPECT_EQ(answer_after_reading(bot, m),
              (gameui::UiReply{reply::MenuPick{9, "sword", "equip", 1}}));
    // The pick at 20 starts a second reading of 20 ticks, so 39 is silent and 40 closes.
    EXPECT_EQ(answer_menu(bot, &m, 39, 20), std::nullopt);
    EXPECT_EQ(answer_menu(bot, &m, 40, 20), (gameui::UiReply{reply::MenuClose{9}}));
}

TEST(MenuAnswers, TutorialHintWinsAndConfirmIsRandomOtherwise) {
    const gameui::OpenMenu confirm = menu(3, body::Confirm{});
    BotState hinted = reader();
    // The hint names a candidate id; without it the answer depends on the random state, as the
    // loop below shows.
    hinted.card_hint = "no";
    EXPECT_EQ(answer_after_reading(hinted, confirm),
              (gameui::UiReply{reply::MenuPick{3, "no", "", 1}}));
    std::set<std::string> seen;
    // Stops once both answers have been seen; if 39 seeds give just one, the comparison after the
    // loop fails.
    for (std::uint64_t seed = 1; seed < 40 && seen.size() < 2; ++seed) {
        // A new bot for each seed, so that no reading or earlier answer carries over.
        BotState bot = reader();
        bot.rng = seed;
        const auto answer = answer_after_reading(bot, confirm);
        ASSERT_TRUE(answer);
        seen.insert(std::get<reply::MenuPick>(*answer).id);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"yes", "no"}));
}

TEST(MenuAnswers, OwnPressMenusAndFillBotsCloseUnreadButRequiredChoicesGetAPick) {
    const gameui::OpenMenu shop = menu(4, body::Shop{.items = {{.id = "a"}}});
    BotState own = reader();
    // The menu appears at tick 0, before 10, so it counts as opened by the bot's own press. It is
    // closed without a pick, though still not before the reading time has passed.
    own.own_press_until = 10;
    EXPECT_EQ(answer_after_reading(own, shop), (gameui::UiReply{reply::MenuClose{4}}));
    BotState fill = reader();
    fill.fill_bot = true;
    EXPECT_EQ(answer_after_reading(fill, shop), (gameui::UiReply{reply::MenuClose{4}}));
    // The leading true makes the choice a required one, so even the fill bot picks instead of
    // closing.
    const gameui::OpenMenu required = menu(5, body::Choice{true, {{.id = "only"}}});
    const gameui::UiReply pick = reply::MenuPick{5, "only", "", 1};
    EXPECT_EQ(answer_after_reading(fill, required), pick);  // a new menu restarts the reading
    // Unlike the sword menu, which was closed after its pick, the required one is picked again
    // after another 20 ticks.
    EXPECT_EQ(answer_menu(fill, &required, 39, 20), std::nullopt);
    EXPECT_EQ(answer_menu(fill, &required, 40, 20), pick);
    // With no options there is nothing to pick, and a required choice is not closed, so the bot
    // stays silent.
    const gameui::OpenMenu empty = menu(6, body::Choice{true, {}});
    BotState stuck = reader();
    EXPECT_EQ(answer_after_reading(stuck, empty), std::nullopt);
}

TEST(MenuAnswers, TutorialSkipAndTradeReplyAreTakenOnce) {
    BotState bot = reader();
    bot.card_skip = "intro";
    bot.trade_reply = "ready_7";
    EXPECT_EQ(take_tutorial_skip(bot),
              (gameui::UiReply{reply::MenuPick{0xFFFFFFFEu, "intro", "", 0}}));
    // Taking a reply empties its field, so one decision is sent once.
    EXPECT_EQ(take_tutorial_skip(bot), std::nullopt);
    EXPECT_EQ(take_trade_reply(bot),
              (gameui::UiReply{reply::KitReply{"trade", {schema::Value::string("ready_7")}}}));
    EXPECT_EQ(take_trade_reply(bot), std::nullopt);
}

TEST(MenuAnswers, AClosedMenuLeavesTheBotsCopy) {
    gameui::ClientUi ui;
    ui.menus.push_back({menu(1, body::Confirm{}), {}});
    ui.menus.push_back({menu(2, body::Confirm{}), {}});
    EXPECT_EQ(newest_menu(ui)->menu, 2u);
    // A pick leaves the menu in the copy. Only the close removes it, and then the one pushed
    // before it becomes the newest.
    apply_own_reply(ui, reply::MenuPick{2, "yes", "", 1});
    EXPECT_EQ(ui.menus.size(), 2u);
    apply_own_reply(ui, reply::MenuClose{2});
    EXPECT_EQ(newest_menu(ui)->menu, 1u);
    apply_own_reply(ui, reply::MenuClose{1});
    // With no menus left the result is null, which answer_menu takes as no open menu.
    EXPECT_EQ(newest_menu(ui), nullptr);
}

}  // namespace
}  // namespace morva::playtest
