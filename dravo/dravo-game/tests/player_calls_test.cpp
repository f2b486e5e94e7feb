/*
 * Drives the host's player-facing calls directly and checks what reaches the world, the script
 * queue and the clients. Players join and get a key, used for calls and messages, and an entity,
 * used by scripts and world state; many checks confirm that the right one is passed on. UI replies
 * go through reply checks, kit claims and routes, and what is left for scripts waits in
 * host.inbound until a tick runs. The later tests cover replica updates, which are held back by
 * comparing the newest, last sent and acknowledged ticks, and the word filter. Each test that
 * needs a host builds its own.
 */
#include "dravo/dravo-game/player_calls.h"

#include <gtest/gtest.h>

#include "dravo/dravo-game/kit_ui.h"
#include "dravo/dravo-game/tests/game_fixture.h"
#include "dravo/dravo-game/tick.h"
#include "morva/morva-blocks/live/ui_reply_route.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/seats.h"

namespace dravo::game {
namespace {

using namespace testing;
using morva::blocks::classify_ui_reply;
using morva::blocks::UiReplyRoute;
using morva::world::player_away;

// Holding a seat marks the player as away but keeps the seat for its owner. A guest gets it back
// by the token and a member by the account number; a matching name alone is not enough.
TEST(PlayerCalls, HeldSeats) {
    GameHost host = build_ok(small_package());
    auto guest = join_player(host, {"Ann", "token-a"});
    auto member = join_player_with_account(host, {"Bo", ""}, 77);
    ASSERT_TRUE(guest && member);
    // Kept so that the end of the test can show the returning guest has the same entity, not a
    // fresh one.
    const ScriptId guest_entity = guest->second;
    hold_seat(host, guest->first);
    hold_seat(host, member->first);
    EXPECT_TRUE(player_away(host.world, guest->first));

    struct Case {
        const char* name;
        JoinRequest request;
        std::optional<std::uint64_t> account;
        bool takes_back;
    };
    // Each join is checked against the seats as the cases before left them.
    const std::vector<Case> cases{
        {"same guest name, another token: a new player", {"Ann", "token-x"}, std::nullopt, false},
        {"guest with the member's name: a new player", {"Bo", ""}, std::nullopt, false},
        {"another account: a new player", {"Bo", ""}, 78, false},
        {"the guest's token", {"Ann", "token-a"}, std::nullopt, true},
        {"the member's account", {"anything", ""}, 77, true},
    };
    for (const Case& c : cases) {
        // Asked before the join, because a join that takes the seat back ends the hold. The answer
        // must agree with what the join then does.
        const bool waiting = c.account ? held_seat_for_account(host, *c.account)
                                       : held_seat_for_name(host, c.request);
        EXPECT_EQ(waiting, c.takes_back) << c.name;
        auto joined = c.account ? join_player_with_account(host, c.request, *c.account)
                                : join_player(host, c.request);
        ASSERT_TRUE(joined.has_value()) << c.name;
        // Getting back either of the two held keys counts as a return; a new player has a key
        // different from both.
        const bool back = joined->first == guest->first || joined->first == member->first;
        EXPECT_EQ(back, c.takes_back) << c.name;
        if (back) {
            EXPECT_FALSE(player_away(host.world, joined->first)) << c.name;
        }
    }
    EXPECT_EQ(player_entity(host, guest->first), guest_entity);
    // Two first joins plus the three cases that make new players give 5; the two returns add
    // nobody.
    EXPECT_EQ(joined_player_count(host), 5u);
    // An unknown key yields entity 0 and not an error.
    EXPECT_EQ(player_entity(host, 999), 0u);
}

TEST(PlayerCalls, InputForAHeldSeatIsIgnored) {
    GameHost host = build_ok(small_package());
    auto joined = join_player(host, {"Ann", "t"});
    ASSERT_TRUE(joined);
    hold_seat(host, joined->first);
    // This input would otherwise be a real one, with a jump and a tick of its own; the count of 0
    // shows that it was not stored for the away player.
    morva::world::ControlInput input;
    input.jump = 1;
    input.tick = 9;
    set_player_input(host, joined->first, input);
    EXPECT_EQ(morva::world::player_record(host.world, joined->first)->inputs.count, 0u);
}

TEST(PlayerCalls, KeyNames) {
    GameHost host = build_ok(small_package());
    auto joined = join_player(host, {"Ann", ""});
    ASSERT_TRUE(joined);
    // Four special names and 29 plain ones make 33, one more than the 32 that are stored.
    std::vector<std::string> names{"jump_high", "", "Shout", std::string(22, 'a')};
    for (int i = 0; i < 29; ++i) names.push_back("k");
    ASSERT_EQ(names.size(), 33u);
    set_player_key_names(host, joined->first, names);
    const auto& stored = morva::world::player_record(host.world, joined->first)->action_ids;
    ASSERT_EQ(stored.size(), 32u);
    // Names that are not accepted, here one with a capital letter and one of 22 letters, turn into
    // empty text but keep their slot, so the indices of the names after them do not shift.
    EXPECT_EQ(stored[0], "jump_high");
    EXPECT_EQ(stored[1], "");
    EXPECT_EQ(stored[2], "");
    EXPECT_EQ(stored[3], "");
}

// The menu number picks the route, and for some menus the id and action decide whether the reply
// counts at all. Numbers without an engine meaning, such as 5 and -6, go to the scripts.
TEST(UiReplyRoute, Table) {
    using Kind = UiReplyRoute::Kind;
    using net::ui_reply::MenuClose;
    using net::ui_reply::MenuPick;
    // Takes a signed number so the table can show engine menus as negative; the cast wraps it to
    // the unsigned value that the reply holds.
    auto pick = [](std::int32_t menu, std::string id, std::string action = "") {
        return net::UiReply{
            MenuPick{static_cast<std::uint32_t>(menu), std::move(id), std::move(action), 1}};
    };
    auto close = [](std::int32_t menu) {
        return net::UiReply{MenuClose{static_cast<std::uint32_t>(menu)}};
    };
    struct Case {
        net::UiReply reply;
        UiReplyRoute route;
    };
    // Bag drops need the action "drop" and an id that fits 64 bits: 18446744073709551615 passes,
    // one more is ignored, and a leading plus is allowed only with digits after it. Map places
    // must fit 32 bits, so 4294967296 is ignored. Closing matters only to some engine menus: -5
    // and -4 keep their route, while -3 and 0 are ignored.
    const std::vector<Case> cases{
        {pick(0, "12", "drop"), {Kind::BagDrop, 12}},
        {pick(0, "+18446744073709551615", "drop"), {Kind::BagDrop, 18446744073709551615ull}},
        {pick(0, "18446744073709551616", "drop"), {Kind::Ignored}},
        {pick(0, "12", "use"), {Kind::Ignored}},
        {pick(0, "+", "drop"), {Kind::Ignored}},
        {pick(-1, "4294967295"), {Kind::MapPlace, 4294967295u}},
        {pick(-1, "4294967296"), {Kind::Ignored}},
        {pick(-1, "-1"), {Kind::Ignored}},
        {pick(-1, ""), {Kind::Ignored}},
        {pick(-2, "x"), {Kind::TutorialCard}},
        {pick(-3, "x"), {Kind::EmoteWheel}},
        {pick(-4, "x"), {Kind::Pets}},
        {pick(-5, "x"), {Kind::ShareCard}},
        {pick(-6, "x"), {Kind::Scripts}},
        {pick(5, "x"), {Kind::Scripts}},
        {close(-5), {Kind::ShareCard}},
        {close(-4), {Kind::Pets}},
        {close(-3), {Kind::Ignored}},
        {close(0), {Kind::Ignored}},
        {close(1), {Kind::Scripts}},
        {close(-6), {Kind::Scripts}},
        {net::UiReply{net::ui_reply::Panel{"p", net::panel_event::Close{}}}, {Kind::Scripts}},
        {net::UiReply{net::ui_reply::KitReply{"k", {}}}, {Kind::Kit}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The cases have no names, so the index in the failure text tells which row broke.
        EXPECT_EQ(classify_ui_reply(cases[i].reply), cases[i].route) << "case " << i;
    }
}

// A charged route asks allow_menu_pick before its handler runs, while replies for scripts are
// queued without that question. Ann's replies and one from an unknown key are sent with the budget
// first open, then closed.
TEST(PlayerCalls, UiRepliesGoToTheirOwnersAndChargedRoutesRespectTheBudget) {
    GameHost host = build_ok(small_package());
    auto joined = join_player(host, {"Ann", ""});
    ASSERT_TRUE(joined);
    const PlayerKey key = joined->first;
    std::vector<std::uint64_t> drops;
    // Captured by reference below, so changing it between replies changes the answer of the hook
    // already installed.
    bool budget = true;
    // A reply hook pairs a claim with a handler. The handler receives the whole reply and
    // classifies it again to get the item number, here 3.
    host.hooks.ui_replies = {
        {morva::blocks::claims_route(morva::blocks::UiReplyRoute::Kind::BagDrop),
         [&](morva::world::World&, ScriptId, const net::UiReply& reply) {
             drops.push_back(morva::blocks::classify_ui_reply(reply).number);
         }}};
    host.allow_menu_pick = [&](morva::world::World&, ScriptId) { return budget; };
    // A check returns the reply to let it pass or nothing to drop it. This one drops panel
    // replies, which would otherwise take the scripts route and add a second entry to the queue.
    host.hooks.reply_checks = {
        [](morva::world::World&, ScriptId, net::UiReply reply) -> std::optional<net::UiReply> {
            if (std::holds_alternative<net::ui_reply::Panel>(reply)) return std::nullopt;
            return reply;
        }};
    auto drop = net::UiReply{net::ui_reply::MenuPick{0, "3", "drop", 1}};
    auto script_pick = net::UiReply{net::ui_reply::MenuPick{9, "sword", "", 1}};
    handle_ui_reply(host, key, drop);
    budget = false;
    handle_ui_reply(host, key, drop);         // over the budget: nothing
    handle_ui_reply(host, key, script_pick);  // scripts apply their own checks: still queued
    handle_ui_reply(host, key, net::UiReply{net::ui_reply::Panel{"p", net::panel_event::Close{}}});
    handle_ui_reply(host, 999, script_pick);  // unknown player: nothing
    EXPECT_EQ(drops, (std::vector<std::uint64_t>{3}));
    // Only Ann's script pick is left: the drops went to the hook or were refused, the panel was
    // dropped by the check, and key 999 has no player.
    ASSERT_EQ(host.inbound.size(), 1u);
    const auto& queued = std::get<script::inbound::Ui>(host.inbound[0]);
    // The queue names the sender by entity, although the reply came in under the player key.
    EXPECT_EQ(queued.player, joined->second);
    EXPECT_EQ(queued.reply, script_pick);
}

// The blocks' reply checks run in order, each on what the one before let through; a drop ends
// the run.
TEST(PlayerCalls, ReplyChecksRunInOrderOnWhatThePreviousPassed) {
    GameHost host = build_ok(small_package());
    auto joined = join_player(host, {"Ann", ""});
    ASSERT_TRUE(joined);
    std::vector<std::string> seen;
    // Makes a check that notes the id it was given and then appends its own name, so both the
    // order and the handed-on value show. The name is copied into the hook, which outlives this
    // call; seen is shared by reference.
    const auto check = [&](std::string name) -> morva::blocks::ReplyCheckHook {
        return [&seen, name](morva::world::World&, ScriptId,
                             net::UiReply reply) -> std::optional<net::UiReply> {
            auto& pick = std::get<net::ui_reply::MenuPick>(reply);
            seen.push_back(name + ":" + pick.id);
            // Noted before it is dropped, so the log proves that the first check saw the reply and
            // the second did not.
            if (pick.id == "drop me") return std::nullopt;
            pick.id += name;
            return reply;
        };
    };
    host.hooks.reply_checks = {check("a"), check("b")};
    handle_ui_reply(host, joined->first, net::UiReply{net::ui_reply::MenuPick{9, "x", "", 1}});
    handle_ui_reply(host, joined->first,
                    net::UiReply{net::ui_reply::MenuPick{9, "drop me", "", 1}});
    // "x" reaches a as "x" and b as "xa", and is queued as "xab". "drop me" stops at a, so there
    // is no entry from b for it.
    EXPECT_EQ(seen, (std::vector<std::string>{"a:x", "b:xa", "a:drop me"}));
    ASSERT_EQ(host.inbound.size(), 1u);
    EXPECT_EQ(
        std::get<net::ui_reply::MenuPick>(std::get<script::inbound::Ui>(host.inbound[0]).reply).id,
        "xab");
}

TEST(PlayerCalls, TheFirstKitThatClaimsAReplyTakesIt) {
    GameHost host = build_ok(small_package());
    auto joined = join_player(host, {"Ann", ""});
    ASSERT_TRUE(joined);
    // Flipped later through the reference in the hook, to refuse the charge for a claim that is
    // not free.
    bool budget = true;
    host.allow_menu_pick = [&](morva::world::World&, ScriptId) { return budget; };
    std::vector<std::string> taken;
    // Each kit claims replies from panels of its own name: "free" at once, "paid" charged.
    const auto kit_named = [&](std::string name) {
        morva::blocks::GenreKit kit;
        kit.name = name;
        // The returned code is 1 for a claim without charge, 0 for a claim that is charged and 2
        // for no claim. Panels are matched by prefix, so a kit with an empty name matches them
        // all.
        kit.reply_claim = [name](const morva::blocks::UiReply& lent) -> std::uint8_t {
            const auto* panel = std::get_if<net::ui_reply::Panel>(&lent.reply);
            if (panel == nullptr || !panel->panel.starts_with(name)) return 2;
            return panel->panel.ends_with("free") ? 1 : 0;
        };
        // Records the kit's name before the panel's, so the expected texts show which kit took the
        // reply as well as which panel it was.
        kit.reply_handler = [&taken, name](morva::world::World&, ScriptId,
                                           const morva::blocks::UiReply& lent) {
            taken.push_back(name + " " + std::get<net::ui_reply::Panel>(lent.reply).panel);
        };
        return kit;
    };
    const morva::blocks::GenreKit twod = kit_named("2d"), rpg = kit_named("rpg"),
                                  greedy = kit_named("");  // claims every panel reply
    // The order sets who is asked first, so the greedy kit must come last for the others to win.
    // The host holds pointers, and the kits have to stay alive while replies are handled.
    host.kits = {&twod, &rpg, &greedy};
    const auto panel = [](std::string name) {
        return net::UiReply{net::ui_reply::Panel{std::move(name), net::panel_event::Close{}}};
    };
    handle_ui_reply(host, joined->first, panel("2d free"));
    handle_ui_reply(host, joined->first, panel("rpg paid"));
    // The greedy kit would claim "rpg paid" too, yet nothing is recorded for it: a refused charge
    // ends the reply and does not offer it to the next kit.
    budget = false;
    handle_ui_reply(host, joined->first, panel("rpg paid"));  // a refused charge drops it
    handle_ui_reply(host, joined->first, panel("rpg free"));  // a free claim is not charged
    EXPECT_EQ(taken, (std::vector<std::string>{"2d 2d free", "rpg rpg paid", "rpg rpg free"}));
    EXPECT_TRUE(host.inbound.empty());  // no claimed reply reached the scripts
    // A reply no kit claims takes its route.
    host.kits = {&twod, &rpg};
    // The name "mine" starts with neither "2d" nor "rpg", so the panel reply falls through to the
    // scripts' queue.
    handle_ui_reply(host, joined->first, panel("mine"));
    EXPECT_EQ(host.inbound.size(), 1u);
}

// Events wait in arrival order. The one from key 999 is left out without leaving a gap, so "b"
// follows "a" directly.
TEST(PlayerCalls, RemoteEventsQueueInOrderForKnownPlayers) {
    GameHost host = build_ok(small_package());
    auto joined = join_player(host, {"Ann", ""});
    ASSERT_TRUE(joined);
    queue_remote_event(host, joined->first, "a", {});
    queue_remote_event(host, 999, "lost", {});
    queue_remote_event(host, joined->first, "b", {morva::schema::Value::integer(2)});
    ASSERT_EQ(host.inbound.size(), 2u);
    EXPECT_EQ(std::get<script::inbound::Remote>(host.inbound[0]).message.event, "a");
    EXPECT_EQ(std::get<script::inbound::Remote>(host.inbound[1]).message.event, "b");
    // As with UI replies, scripts are given the sender's entity and not the key.
    EXPECT_EQ(std::get<script::inbound::Remote>(host.inbound[1]).from, joined->second);
}

TEST(PlayerCalls, RejoinUiIsTheViewThenTheKitStateAndLeavesMarksSentAlone) {
    GameHost host = build_ok(small_package());
    // Stands in for a block that has a view for each player; it answers with an empty Navigation
    // message.
    host.hooks.player_views = {[](morva::world::World&, PlayerKey) {
        return std::optional<net::UiMessageDto>(net::ui::kind::Navigation{});
    }};
    auto joined = join_player(host, {"Ann", ""});
    ASSERT_TRUE(joined);
    morva::blocks::GenreKit kit;
    // The kit is asked with the player's entity, although the rejoin call itself takes the key.
    kit.player_ui = [&](morva::world::World&, ScriptId entity) {
        EXPECT_EQ(entity, joined->second);
        return std::vector<morva::blocks::UiMessage>{{net::ui::kind::Banner{"kit"}}};
    };
    const morva::blocks::GenreKit silent;  // a kit without UI state
    host.kits = {&silent, &kit};
    auto ui = ui_state_for_rejoin(host, joined->first);
    ASSERT_EQ(ui.size(), 2u);
    // The messages are told apart by their place in the variant: 7 is the Navigation view and 4
    // the kit's Banner. Reordering the message types would break these numbers.
    EXPECT_EQ(ui[0].index(), 7u);
    EXPECT_EQ(ui[1].index(), 4u);
    // Building the rejoin state must not note the view as sent, so that record stays empty.
    EXPECT_TRUE(host.views_sent.empty());
}

TEST(PlayerCalls, OtherListenersKeepOrderAndSkipTheSender) {
    struct Listener {
        std::uint64_t session_key;
        int data;
    };
    // Session 1 appears twice, and both of its listeners must be left out, not just the first. The
    // rest keep their order, 20 before 30.
    const std::vector<Listener> all{{1, 10}, {2, 20}, {1, 11}, {3, 30}};
    auto others = collect_other_listeners<Listener>(all, 1);
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[0].data, 20);
    EXPECT_EQ(others[1].data, 30);
}

}  // namespace
}  // namespace dravo::game

namespace dravo::game {
namespace {

TEST(PlayerCalls, ReplicaWindow) {
    auto host = testing::build_ok(testing::small_package());
    // The world's window and the one held by the host's replica must agree, since the cases below
    // use the same 36.
    EXPECT_EQ(morva::world::replica_window(host.world), 36u);
    EXPECT_EQ(host.replica.window, 36u);
    // Here skipped is the expected result of replica_in_window: true means that no new update goes
    // out yet.
    struct Case {
        std::uint32_t newest;
        std::optional<std::uint32_t> acked, last_sent;
        bool skipped;
    };
    // With tick 100 sent last and not acknowledged, updates are held while the newest tick is less
    // than 36 ahead: 135 is 35 ahead and waits, 136 is 36 ahead and goes out. A newest tick of 90
    // must not wrap around in the unsigned subtraction, so the distance is taken as 0.
    const std::vector<Case> cases{
        {100, std::nullopt, std::nullopt, false},  // nothing sent yet
        {101, std::nullopt, 100, true},
        {135, std::nullopt, 100, true},
        {136, std::nullopt, 100, false},
        {120, 99, 100, true},    // an older acknowledgement does not end the skipping
        {120, 100, 100, false},  // an acknowledgement of the last sent tick does
        {120, 130, 100, false},
        {90, std::nullopt, 100, true},  // a history behind the last sent tick counts as 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replica_in_window(c.newest, 36, c.acked, c.last_sent), c.skipped)
            << c.newest << " " << c.acked.value_or(0) << " " << c.last_sent.value_or(0);
    }
}

}  // namespace
}  // namespace dravo::game

namespace dravo::game {
namespace {

/// Masks every "bad" as "***" at the strict level, nothing at the standard level.
class BadWordFilter final : public script::WordFilter {
  public:
    // Level 1 is the strict one; at any other level the text comes back unchanged.
    std::string mask(std::string_view text, int level) const override {
        std::string out(text);
        if (level != 1) return out;
        // The replacement is as long as the word and does not contain it, so searching on from the
        // same place finds the next match and the loop ends. In "a bad day" the match is at 2,
        // giving "a *** day".
        for (std::size_t at = out.find("bad"); at != std::string::npos; at = out.find("bad", at)) {
            out.replace(at, 3, "***");
        }
        return out;
    }
};

// A script logs the text it receives from a client, which shows the form scripts work with. The
// same masked text is then asked for on behalf of viewers at either level.
TEST(PlayerCalls, TheWordFilterMasksWhatClientsSendAndViewersSeeTheStandardForm) {
    testing::Package package = testing::small_package();
    package.scripts.push_back({testing::Side::Server, "main",
                               "Remote.event('ChatSay', {text = ''})\n"
                               "Remote.on('ChatSay', function(p, args) log(args.text) end)"});
    GameHost host = testing::build_ok(std::move(package));
    install_word_filter(host, std::make_shared<BadWordFilter>());
    auto joined = join_player(host, {"Ann", ""});
    ASSERT_TRUE(joined);
    // Sent through the normal event queue, so the text reaches the script only when the next tick
    // runs.
    queue_remote_event(host, joined->first, "ChatSay", {morva::schema::Value::string("a bad day")});
    TickOutput out = host_tick(host);
    EXPECT_EQ(out.lines, (std::vector<std::string>{"main: a *** day"}));
    // The host can turn the masked text back into what this player sent, so a viewer at the
    // standard level reads the original. A strict viewer keeps the masked form, and for an unknown
    // sender there is no original to find, so the text stays as given.
    EXPECT_EQ(player_text_for_viewer(host, joined->first, "a *** day", false), "a bad day");
    EXPECT_EQ(player_text_for_viewer(host, joined->first, "a *** day", true), "a *** day");
    EXPECT_EQ(player_text_for_viewer(host, 999, "a *** day", false), "a *** day");
}

}  // namespace
}  // namespace dravo::game

namespace dravo::game {
namespace {

// Follows the updates from the full one at tick 0 to an empty delta once a session is up to date.
// The order matters, since the first checks hold only before a tick has run.
TEST(PlayerCalls, WorldUpdates) {
    GameHost host = testing::build_ok(testing::small_package());
    auto joined = join_player(host, {"Ann", ""});
    ASSERT_TRUE(joined);
    // On world tick 0 every session gets everything, whatever it acknowledged.
    for (std::optional<std::uint32_t> acked :
         {std::optional<std::uint32_t>{}, std::optional<std::uint32_t>{0u}}) {
        // Acknowledging tick 0 must count the same as acknowledging nothing here, or a session
        // could miss the entities that exist from the start.
        auto update = snapshot_for_player(host, joined->first, acked, std::nullopt);
        EXPECT_TRUE(update->full);
        EXPECT_FALSE(update->spawned.empty());
        EXPECT_TRUE(snapshot_unfiltered(host, acked, std::nullopt)->full);
    }
    // Each tick records its changes in the history.
    for (int i = 0; i < 3; ++i) host_tick(host);
    // The history must have reached the world's own tick, otherwise the delta checks below would
    // ask about a tick it does not know.
    EXPECT_EQ(morva::world::newest_tick(host.replica), host.world.tick);
    auto first = snapshot_for_player(host, joined->first, std::nullopt, std::nullopt);
    EXPECT_EQ(first->tick, host.world.tick);
    // This session has acknowledged the newest tick, so nothing is left to send: no spawned and no
    // destroyed entities, and not a full update.
    auto delta = snapshot_for_player(host, joined->first, host.world.tick, 1);
    EXPECT_FALSE(delta->full);
    EXPECT_TRUE(delta->spawned.empty());
    EXPECT_TRUE(delta->destroyed.empty());
    // Sessions asking the same share one update.
    EXPECT_EQ(snapshot_for_player(host, joined->first, host.world.tick, 1), delta);
    // A session that was sent the newest tick and acknowledged nothing waits.
    EXPECT_TRUE(replica_in_window(host, std::nullopt, host.world.tick));
    // The same last sent tick, now acknowledged, no longer holds updates back.
    EXPECT_FALSE(replica_in_window(host, host.world.tick, host.world.tick));
}

}  // namespace
}  // namespace dravo::game
