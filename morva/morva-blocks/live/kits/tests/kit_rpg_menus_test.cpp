// The answers to a map event's menus on a real world with the real inventory and currency
// blocks, through the bound kit's reply handler: text boxes, choices, shops (quantities, prices,
// refusals, a full bag paid back) and inns (rest, refusal, the inn's tile), answers that are not
// for the running event, and the view hooks' claims, drain order and admitted-player screen.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/live/kit_ui_lent.h"
#include "morva/morva-blocks/live/tests/kit_rpg_world.h"
#include "morva/morva-blocks/live/kits/rpg/bind_adventure.h"
#include "morva/morva-kit-rpg/battles/battle_screens.h"
#include "morva/morva-kit-rpg/database/rpg_database.h"
#include "morva/morva-kit-rpg/events/run/event_calls.h"
#include "morva/morva-kit-rpg/events/run/event_step.h"
#include "morva/morva-kit-rpg/events/run/page_start.h"
#include "morva/morva-kit-rpg/menus/menu_replies.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/view/view_hooks.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/tick/tick.h"

namespace morva::blocks {
namespace {

namespace ui = dravo::net::ui;
namespace reply = dravo::net::ui_reply;
using dravo::net::UiMessageDto;
using kit_rpg::kit_state;
using kit_rpg::kit_state_mut;
using rpg::CommandKind;
using rpg::EventCommand;
using testing::event_command;
using testing::flag_command;
using testing::json_file;
using testing::RpgWorld;

// Answers built by pick and close carry this owner unless a test passes another one. The owner is
// what ties an answer to the kit: with 17 or 0 in its place reply_claim gives 2, and with 3
// event_menu_reply leaves the event alone.
constexpr auto kit_owner = static_cast<std::uint32_t>(kit_rpg::kit_menu_owner);

// Six by six, so both the tile the shopper stands on, (2, 3), and the earlier inn at (5, 5) lie
// inside. The map has no events of its own; the tests build the running event by hand.
const char* const town = R"({"size": [6, 6], "tileset_refs": ["images/t.png"], "events": []})";

// Ann's 30 HP and 8 MP; herbs cost 10, the charm nothing, the rune a negative price, the bar
// 2^62 (four of them would wrap to 0); the relic has no item row.
const char* const tables = R"(
[[heroes]]
id = "ann"
hp = 30
mp = 8
[[items]]
id = "herb"
name = "Herb"
kind = "consumable"
price = 10
[[items]]
id = "charm"
name = "Charm"
kind = "accessory"
price = 0
[[items]]
id = "rune"
name = "Rune"
kind = "key"
price = -5
[[items]]
id = "bar"
name = "Bar"
kind = "key"
price = 4611686018427387904
)";

dravo::net::UiReply pick(std::string id, std::uint32_t quantity = 1,
                         std::uint32_t menu = kit_owner) {
    return reply::MenuPick{menu, std::move(id), "", quantity};
}
dravo::net::UiReply close(std::uint32_t menu = kit_owner) { return reply::MenuClose{menu}; }

EventCommand shop(std::vector<std::string> items) {
    EventCommand c = event_command(CommandKind::Shop);
    c.items = std::move(items);
    return c;
}
EventCommand inn(std::int64_t price) {
    EventCommand c = event_command(CommandKind::Inn);
    c.price = price;
    return c;
}
// Option i gets a branch that sets the flag "branch" + i, so the flags tell which branch ran:
// picking "2" leaves "branch2". The number of options is not capped here, which lets a test offer
// more than a menu shows.
EventCommand choice(std::size_t options) {
    EventCommand c = event_command(CommandKind::Choice);
    for (std::size_t i = 0; i < options; ++i) {
        c.options.push_back("o" + std::to_string(i));
        c.branches.push_back({flag_command("branch" + std::to_string(i))});
    }
    return c;
}

// Ends the whole test program when no kit is named "rpg": a reference has to be returned, and
// there is no kit to fall back on.
const GenreKit& rpg_kit() {
    for (const GenreKit& kit : live_kits()) {
        if (kit.name == "rpg") return kit;
    }
    std::abort();
}

// One player on a real world. A test parks an event at its menu with run(), sends replies with
// answer(), reads the effect through coins(), count(), toasts() and waiting(), then lets the event
// continue with go_on(). The table-driven tests build a new one per case, so coins, items and
// flags do not carry over.
struct Shopper {
    RpgWorld w;
    std::uint32_t key = 0;
    ScriptId player = 0;

    explicit Shopper(int slots = 5)
        : w({json_file("town", town)},
            "[blocks.inventory]\nversion = \"1\"\n[blocks.inventory.settings]\nslots = " +
                std::to_string(slots) + "\n" + tables) {
        // The two ids are not interchangeable: travel takes the key, while the kit state, the
        // blocks and the replies go by the player entity.
        std::tie(key, player) = w.join("ann");
        (void)world::step_world(w.world);  // a bag and a wallet
        // The inn test relies on this tile: a rest must record ("town", 2, 3) as the player's inn.
        EXPECT_EQ(kit_rpg::run_travel(w.world, key, "town", 2, 3, 0), std::nullopt);
    }

    // The player's event runs the commands and then sets "after"; it stops at the first menu.
    void run(std::vector<EventCommand> commands) {
        // Being last, "after" shows that the event ran to its end. While a menu is still open the
        // flag is missing.
        commands.push_back(flag_command("after"));
        kit_rpg::RunningEvent event =
            kit_rpg::new_running_event("town", "keeper", 0, std::move(commands), false);
        // The step must report that the event has more to do and leave it at a menu. A failed
        // ASSERT returns from run() only, so the test body carries on with no new event stored.
        ASSERT_TRUE(kit_rpg::run_event_step(w.world, player, event));
        ASSERT_TRUE(std::holds_alternative<kit_rpg::event_wait::MenuAnswer>(event.wait));
        // Stored only after the step, when the event already holds its menu wait. An event the
        // player already had is replaced.
        kit_state_mut(w.world).running[player] = std::move(event);
        // Drops what opening the menu queued, so toasts() sees only what the answers cause.
        kit_state_mut(w.world).ui.clear();
    }
    // The answer as the game host hands it to the bound kit.
    void answer(const dravo::net::UiReply& r) {
        // Goes through the handler in the kit record, not straight to event_menu_reply, so the
        // binding is tested along with the reply logic.
        rpg_kit().reply_handler(w.world, player, UiReply{r});
    }
    // False in two situations: the player has no event, or the event is there but no longer stands
    // at a menu. After a close the event is still stored and go_on() has to run the rest of it.
    bool waiting() const {
        const auto& running = kit_state(w.world)->running;
        const auto it = running.find(player);
        return it != running.end() &&
               std::holds_alternative<kit_rpg::event_wait::MenuAnswer>(it->second.wait);
    }
    // One more step of the event: the flags it set after the answer.
    std::vector<std::string> go_on() {
        if (kit_state(w.world)->running.contains(player)) {
            // The step works on a copy, because it also receives the world that holds the
            // original. The result is then written back, or the entry erased when the event has
            // ended.
            kit_rpg::RunningEvent event = kit_state(w.world)->running.at(player);
            const bool more = kit_rpg::run_event_step(w.world, player, event);
            if (more) {
                kit_state_mut(w.world).running[player] = std::move(event);
            } else {
                kit_state_mut(w.world).running.erase(player);
            }
        }
        // Indexing makes an empty record for a player without one, so "no flags" reads as an empty
        // list. The order is the container's, not the order of setting: a branch runs before the
        // last command, yet "after" comes out ahead of "branch2".
        const auto& flags = kit_state_mut(w.world).records[player].flags;
        return {flags.begin(), flags.end()};
    }

    // Reaches the wanted balance by adding the difference: with 100 coins and n = 49 it adds -51.
    // The current balance therefore has to be readable, which the first ASSERT checks before the
    // value is used.
    void set_coins(std::int64_t n) {
        const Value who[] = {Value::entity(player)};
        const auto had = world::call_block_function(w.world, "currency", "balance", who);
        ASSERT_TRUE(had && *had);
        const Value add[] = {Value::entity(player), Value::integer(n - *(**had).as_int())};
        ASSERT_TRUE(world::call_block_function(w.world, "currency", "add", add));
    }
    // A failed call, a missing value and a value that is no integer all give none, so a comparison
    // with an expected number fails instead of reading a bad value.
    std::optional<std::int64_t> coins() {
        const Value who[] = {Value::entity(player)};
        const auto n = world::call_block_function(w.world, "currency", "balance", who);
        if (!n || !*n || !(**n).as_int()) return std::nullopt;
        return *(**n).as_int();
    }
    void give(const char* item, std::int64_t n) {
        const Value args[] = {Value::entity(player), Value::string(item), Value::integer(n)};
        ASSERT_TRUE(world::call_block_function(w.world, "inventory", "give", args));
    }
    std::int64_t count(const char* item) { return kit_rpg::inventory_count(w.world, player, item); }
    // Returns the texts in queue order and skips other kinds of message. It also checks the
    // receiver and the empty icon, so a toast queued for someone else fails the test here.
    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        for (const auto& [to, message] : kit_state(w.world)->ui) {
            if (const auto* toast = std::get_if<ui::kind::Toast>(&message)) {
                EXPECT_EQ(to, player);
                EXPECT_EQ(toast->icon, "");
                out.push_back(toast->text);
            }
        }
        return out;
    }
    // party_of is called for its effect, with the result dropped: the lookup below uses at(),
    // which throws if the player has no party yet. The tests call ann() anew for each access and
    // do not hold the reference across an answer.
    rpg::PartyMember& ann() {
        (void)kit_rpg::party_of(w.world, player, *kit_rpg::rpg_database(w.world));
        return kit_state_mut(w.world).parties.at(player).at(0);
    }
};

using Texts = std::vector<std::string>;

TEST(KitRpgMenus, ShopPicksBuyWhatTheBagTakes) {
    struct Case {
        const char* name;
        std::int64_t coins;
        const char* item;
        std::uint32_t amount;
        std::int64_t herbs_before;  // in a one-slot bag: 999 fill it
        std::int64_t coins_after;
        std::int64_t bought;
        Texts toasts;
    };
    // The amount is held to 1..99, so 150 herbs cost 99 * 10 and 2000 coins become 1010. With 997
    // herbs in the bag only 2 of 5 fit: 50 is paid, 30 comes back, and 100 ends at 80. An item
    // that is not sold or has no row changes nothing and shows no toast, while a cost too large
    // for 64 bits is told as too few coins.
    const Case cases[] = {
        {"amount 0 buys one", 100, "herb", 0, 0, 90, 1, {}},
        {"amount 150 buys 99", 2000, "herb", 150, 0, 1010, 99, {}},
        {"balance equal to the cost", 50, "herb", 5, 0, 0, 5, {}},
        {"one coin short", 49, "herb", 5, 0, 49, 0, {"Not enough coins"}},
        {"a price of 0 is free", 0, "charm", 3, 0, 0, 3, {}},
        {"a negative price counts as 0", 7, "rune", 2, 0, 7, 2, {}},
        {"a bag that takes 2 of 5 pays 3 back", 100, "herb", 5, 997, 80, 2, {"Your bag is full"}},
        {"a full bag pays everything back", 100, "herb", 5, 999, 100, 0, {"Your bag is full"}},
        {"an item the shop does not sell", 100, "potion", 1, 0, 100, 0, {}},
        {"a cost past the 64-bit range", 100, "bar", 4, 0, 100, 0, {"Not enough coins"}},
        {"an item without a row", 100, "relic", 1, 0, 100, 0, {}},
    };
    for (const Case& c : cases) {
        Shopper s(1);
        s.run({shop({"herb", "charm", "rune", "bar", "relic"})});
        s.set_coins(c.coins);
        if (c.herbs_before) s.give("herb", c.herbs_before);
        const std::string item = c.item;
        // The herbs that fill the bag are there before the pick, so the purchase is measured as a
        // difference: 997 before and 999 after is 2 bought.
        const std::int64_t before = s.count(c.item);
        s.answer(pick(item, c.amount));
        EXPECT_EQ(s.coins(), c.coins_after) << c.name;
        EXPECT_EQ(s.count(c.item) - before, c.bought) << c.name;
        EXPECT_EQ(s.toasts(), c.toasts) << c.name;
        EXPECT_TRUE(s.waiting()) << c.name;  // the shop stays open
    }
}

TEST(KitRpgMenus, ShopsWithoutAWalletAndTwoPicksInARow) {
    Shopper s;
    s.run({shop({"herb", "charm"})});
    // Pays for two herbs at 10 with 5 left over. No step runs between the picks, so the first one
    // must leave the menu open for the second.
    s.set_coins(25);
    s.answer(pick("herb", 1));
    s.answer(pick("herb", 1));
    EXPECT_EQ(s.count("herb"), 2);
    EXPECT_EQ(s.coins(), 5);
    EXPECT_TRUE(kit_state(s.w.world)->records.at(s.player).changed);
    EXPECT_EQ(s.go_on(), Texts{});  // still shopping
    s.answer(close());
    // Closing ends the wait but runs nothing by itself; the "after" flag appears only with the
    // next step.
    EXPECT_FALSE(s.waiting());
    EXPECT_EQ(s.go_on(), Texts{"after"});

    // Without a wallet even a free item is refused.
    Shopper poor;
    poor.run({shop({"charm"})});
    const auto wallet = poor.w.kind("Wallet");
    ASSERT_TRUE(
        world::apply_world_op(poor.w.world, world::op::RemoveComponent{poor.player, wallet}));
    // The charm's price is 0, and a wallet holding 0 coins can buy it. What is refused here is the
    // missing wallet, not a low balance.
    poor.answer(pick("charm", 1));
    EXPECT_EQ(poor.count("charm"), 0);
    EXPECT_EQ(poor.toasts(), Texts{"Not enough coins"});
}

TEST(KitRpgMenus, ChoicesResumeOnlyWithAnOptionShown) {
    struct Case {
        std::size_t options;
        std::vector<dravo::net::UiReply> answers;
        Texts flags;
    };
    // The id is read as a zero-based index, with a leading plus allowed. Spaces, trailing letters,
    // a bare sign, negative numbers, an index equal to the option count and a number too long for
    // 64 bits all leave the menu open. Closing resumes the event without running a branch.
    const Case cases[] = {
        {3, {pick("2")}, {"after", "branch2"}},
        {3, {pick("+1")}, {"after", "branch1"}},
        {3, {pick("3"), pick("-1"), pick(""), pick("+"), pick("1x"), pick(" 1")}, {}},
        {3, {pick("99999999999999999999999")}, {}},
        {3, {close()}, {"after"}},
        {6, {pick("4")}, {}},  // four options at most are shown
        {6, {pick("3")}, {"after", "branch3"}},
    };
    for (const Case& c : cases) {
        Shopper s;
        s.run({choice(c.options)});
        // The answers of a case go to the same event one after another, so a refused one must not
        // disturb the wait the next one meets.
        for (const auto& a : c.answers) s.answer(a);
        // An empty flag list stands for "still waiting": an event that resumed has at least
        // "after".
        EXPECT_EQ(s.waiting(), c.flags.empty()) << c.options;
        EXPECT_EQ(s.go_on(), c.flags) << c.options;
    }
}

TEST(KitRpgMenus, TextBoxesReadOnWhateverTheAnswer) {
    // The id of a pick plays no part for a text box: an unknown id and a close continue the event
    // just like "next".
    for (const auto& a : {pick("next"), pick("anything"), close()}) {
        Shopper s;
        EventCommand text = event_command(CommandKind::Text);
        text.text = "Hi";
        s.run({text});
        s.answer(a);
        EXPECT_EQ(s.go_on(), Texts{"after"});
    }
}

TEST(KitRpgMenus, InnsRestForTheirPrice) {
    struct Case {
        const char* name;
        std::int64_t price, coins;
        dravo::net::UiReply answer;
        std::int64_t coins_after;
        bool rested;
        Texts toasts;
    };
    const Case cases[] = {
        {"rest", 20, 50, pick("yes"), 30, true, {}},
        {"free rest", 0, 0, pick("yes"), 0, true, {}},
        {"too few coins", 20, 19, pick("yes"), 19, false, {"Not enough coins"}},
        {"leave", 20, 50, pick("no"), 50, false, {}},
        {"close", 20, 50, close(), 50, false, {}},
    };
    // Differs from the tile the player stands on, so the record shows whether the inn was
    // rewritten by a rest or left as it was.
    const kit_rpg::MapPlace old_inn{"town", 5, 5};
    for (const Case& c : cases) {
        Shopper s;
        s.run({inn(c.price)});
        kit_state_mut(s.w.world).records[s.player].inn = old_inn;
        s.set_coins(c.coins);
        // Both values start below the hero's 30 HP and 8 MP, otherwise a rest and a refusal would
        // look the same.
        s.ann().hp = 1;
        s.ann().mp = 0;
        s.answer(c.answer);
        EXPECT_EQ(s.coins(), c.coins_after) << c.name;
        EXPECT_EQ(s.ann().hp, c.rested ? 30 : 1) << c.name;
        EXPECT_EQ(s.ann().mp, c.rested ? 8 : 0) << c.name;
        const auto& record = kit_state(s.w.world)->records.at(s.player);
        const kit_rpg::MapPlace inn_now = c.rested ? kit_rpg::MapPlace{"town", 2, 3} : old_inn;
        EXPECT_EQ(record.inn, inn_now) << c.name;
        EXPECT_EQ(s.toasts(), c.toasts) << c.name;
        // Unlike a shop, an inn does not stay open after a refusal: with 19 coins for a price of
        // 20 the toast is shown and the event still continues.
        EXPECT_EQ(s.go_on(), Texts{"after"}) << c.name;  // the event goes on in every case
    }
}

TEST(KitRpgMenus, AnswersForNoMenuWaitChangeNothing) {
    Shopper s;
    s.set_coins(100);
    // No running event.
    s.answer(pick("herb"));
    s.answer(close());
    EXPECT_EQ(s.coins(), 100);
    // The state pointer may be null when nothing has created the kit state yet; that counts as an
    // empty queue.
    EXPECT_TRUE(!kit_state(s.w.world) || kit_state(s.w.world)->ui.empty());
    // An event waiting for a tick keeps waiting: the answers do not touch it.
    EventCommand pause = event_command(CommandKind::Wait);
    pause.seconds = 10;
    kit_rpg::RunningEvent event =
        kit_rpg::new_running_event("town", "keeper", 0, {pause, flag_command("after")}, false);
    ASSERT_TRUE(kit_rpg::run_event_step(s.w.world, s.player, event));
    // Copied rather than moved, because the local event is the reference for the comparison after
    // the answers.
    kit_state_mut(s.w.world).running[s.player] = event;
    s.answer(close());
    s.answer(pick("yes"));
    EXPECT_EQ(kit_state(s.w.world)->running.at(s.player), event);
    // Picks and closes of another menu owner are not the event's.
    const kit_rpg::AdventureCalls calls = rpg_adventure_calls();
    s.run({shop({"herb"})});
    // Item and price would allow this purchase, so the foreign owner is the one reason it must not
    // happen. Calling the function directly shows that it checks the owner itself, whatever
    // reply_claim said before.
    kit_rpg::event_menu_reply(s.w.world, s.player, pick("herb", 1, 3), calls);
    kit_rpg::event_menu_reply(s.w.world, s.player, close(3), calls);
    kit_rpg::event_menu_reply(s.w.world, s.player, reply::KitReply{"rpg", {}}, calls);
    EXPECT_EQ(s.count("herb"), 0);
    EXPECT_EQ(s.coins(), 100);
    EXPECT_TRUE(s.waiting());
}

TEST(KitRpgView, ClaimsAreExactAndDrainsSendBattleScreensFirst) {
    const GenreKit& kit = rpg_kit();
    struct Case {
        dravo::net::UiReply reply;
        std::uint8_t claim;
    };
    // 0 is a menu answer with the kit's owner, 1 a kit reply with the exact name "rpg", and 2
    // anything else. Case and trailing spaces count, and a panel reply is not claimed even when
    // its name is "rpg".
    const Case cases[] = {
        {pick("x"), 0},
        {close(), 0},
        {pick("x", 1, 17), 2},
        {close(0), 2},
        {reply::KitReply{"rpg", {}}, 1},
        {reply::KitReply{"RPG", {}}, 2},
        {reply::KitReply{"Rpg", {}}, 2},
        {reply::KitReply{"rpg ", {}}, 2},
        {reply::Panel{"rpg", dravo::net::panel_event::Close{}}, 2},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(kit.reply_claim(UiReply{cases[i].reply}), cases[i].claim) << "case " << i;
    }

    Shopper s;
    auto& store = s.w.world.store;
    // Takes the change tick first and then advances, so a write made by tick_ui would count as
    // newer. A drain with nothing queued must neither send a message nor mark the kit state as
    // changed. The call is a real drain: messages still queued would be taken out by it.
    const auto quiet = [&] {
        const auto before = store.change_tick();
        store.advance_tick();
        const bool empty = kit.tick_ui(s.w.world).empty();
        return empty && !store.resource_changed_since<kit_rpg::KitPlayerState>(before);
    };
    kit_state_mut(s.w.world).ui.clear();
    kit_state_mut(s.w.world).screens.clear();
    EXPECT_TRUE(quiet());
    const auto [bob_key, bob] = s.w.join("bob");
    // Toasts and screens are queued in turn, for two players, so the result shows the rule: both
    // screens first, then both toasts, each group in the order it was queued and not sorted by
    // player.
    kit_rpg::queue_toast(s.w.world, s.player, "one");
    kit_rpg::queue_battle_screen(s.w.world, bob, kit_rpg::close_screen());
    kit_rpg::queue_toast(s.w.world, bob, "two");
    kit_rpg::queue_battle_screen(s.w.world, s.player, kit_rpg::close_screen());
    const auto sent = kit.tick_ui(s.w.world);
    ASSERT_EQ(sent.size(), 4u);
    const auto screen = kit_rpg::battle_screen_message(kit_rpg::close_screen());
    const UiMessageDto view = ui::kind::KitView{screen.block, screen.values};
    EXPECT_EQ(sent[0].first, bob);
    EXPECT_EQ(sent[0].second.message, view);
    EXPECT_EQ(sent[1].first, s.player);
    EXPECT_EQ(sent[1].second.message, view);
    EXPECT_EQ(sent[2].first, s.player);
    EXPECT_EQ(sent[2].second.message, (UiMessageDto{ui::kind::Toast{"one", ""}}));
    EXPECT_EQ(sent[3].first, bob);
    EXPECT_EQ(sent[3].second.message, (UiMessageDto{ui::kind::Toast{"two", ""}}));
    EXPECT_TRUE(quiet());  // taken out: the next tick sends nothing

    // The admitted player sees its open dialog again, a player with nothing open nothing.
    EXPECT_TRUE(kit.player_ui(s.w.world, s.player).empty());
    s.run({inn(5)});
    // run() has emptied the message queue, so this screen is built from the dialog kept in the
    // running event. That is why it can be shown again at any admission while the menu is open.
    const auto shown = kit.player_ui(s.w.world, s.player);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message,
              (UiMessageDto{ui::kind::Open{*kit_state(s.w.world)->running.at(s.player).dialog}}));
    EXPECT_TRUE(kit.player_ui(s.w.world, bob).empty());
}

}  // namespace
}  // namespace morva::blocks
