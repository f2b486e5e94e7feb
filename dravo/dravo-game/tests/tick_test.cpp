/*
 * Drives host_tick and checks what one tick takes in and gives out. Lines, effects and client
 * events queued on the host beforehand are used up by the next tick, and the results come back in
 * a TickOutput, script errors included. Its order is fixed: queued lines before script output, and
 * for UI the scripts, then the blocks' views, the UI ticks and the kits. Views are spread over
 * four ticks by marks_turn and compared with the last ones sent, which the host remembers from
 * tick to tick.
 */
#include "dravo/dravo-game/tick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dravo/dravo-game/kit_ui.h"
#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/tests/game_fixture.h"

namespace dravo::game {
namespace {

using namespace testing;

net::ui::NavView view_at(float x) {
    // The trail has a single point and only its x varies, so two views are equal exactly when
    // their x values are, and a NaN there makes a view unequal even to itself.
    net::ui::NavView view;
    view.trail.push_back({x, 0.0f, 0.0f});
    return view;
}

// A player-view hook that shows every player the navigation view of `view()`.
template <class View>
morva::blocks::PlayerViewHook navigation_view(View view) {
    // The hook keeps a copy of the callable and asks it afresh on each call. A lambda that
    // captures x by reference therefore shows later changes to x, and x must outlive the ticks.
    return [view](morva::world::World&, PlayerKey) -> std::optional<net::UiMessageDto> {
        return net::ui::kind::Navigation{view()};
    };
}

TEST(HostTick, StepsTheWorldAndTakesQueuedLinesFirst) {
    GameHost host = build_ok(small_package());
    host.lines.push_back(
        "tovlen.toml/scene.json changes need a restart; only scripts were reloaded");
    const morva::world::Effect boom = net::effect::Shake{0.5f, 1.0f};
    // The effect is logged before the tick, and the tick must both hand it out and empty the log,
    // or the next tick would send it again.
    host.world.effect_log.push_back({{}, boom});
    TickOutput out = host_tick(host);
    EXPECT_EQ(host.world.tick, 1u);
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(out.lines[0],
              "tovlen.toml/scene.json changes need a restart; only scripts were reloaded");
    EXPECT_TRUE(host.lines.empty());
    ASSERT_EQ(out.effects.size(), 1u);
    EXPECT_EQ(out.effects[0].effect, boom);
    EXPECT_TRUE(host.world.effect_log.empty());
    EXPECT_GE(out.script_time.count(), 0);
    EXPECT_TRUE(host.inbound.empty());
}

TEST(HostTick, QueuedLinesComeBeforeWhatTheScriptsPrint) {
    Package package = small_package();
    package.scripts.push_back(
        {Side::Server, "main", "task.every(1/30, function() log('tick') end)"});
    GameHost host = build_ok(std::move(package));
    host.lines.push_back("notice");
    TickOutput out = host_tick(host);
    EXPECT_EQ(out.lines, (std::vector<std::string>{"notice", "main: tick"}));
    EXPECT_TRUE(out.script_errors.empty());
    // The notice was used up by the first tick, so only the script's line comes again.
    out = host_tick(host);
    EXPECT_EQ(out.lines, (std::vector<std::string>{"main: tick"}));
}

TEST(HostTick, ClientEventsQueuedBetweenTicksReachTheScriptsNextTickInOrder) {
    Package package = small_package();
    package.scripts.push_back({Side::Server, "main",
                               "Remote.event('Ping', {n = 0})\n"
                               "Remote.on('Ping', function(p, args) log(args.n) end)"});
    GameHost host = build_ok(std::move(package));
    auto joined = join_player(host, {"Ann", ""});
    ASSERT_TRUE(joined);
    host_tick(host);
    queue_remote_event(host, joined->first, "Ping", {morva::schema::Value::integer(1)});
    queue_remote_event(host, joined->first, "Ping", {morva::schema::Value::integer(2)});
    // Queueing runs no script; the events wait here until the next tick takes them all in the
    // order they came. The extra tick at the end shows that they are not delivered twice.
    EXPECT_EQ(host.inbound.size(), 2u);
    TickOutput out = host_tick(host);
    EXPECT_TRUE(host.inbound.empty());
    EXPECT_EQ(out.lines, (std::vector<std::string>{"main: 1", "main: 2"}));
    EXPECT_TRUE(host_tick(host).lines.empty());
}

TEST(HostTick, ScriptErrorsAreData) {
    Package package = small_package();
    package.scripts.push_back(
        {Side::Server, "main", "task.every(1/30, function() error('boom') end)"});
    GameHost host = build_ok(std::move(package));
    TickOutput out = host_tick(host);
    ASSERT_EQ(out.script_errors.size(), 1u);
    EXPECT_EQ(out.script_errors[0].script, "main");
    // The text is searched rather than compared, since the script engine may put the place of the
    // error in front of it.
    EXPECT_NE(out.script_errors[0].message.find("boom"), std::string::npos);
}

TEST(HostTick, NavigationViewsAreStaggeredAndSentWhenChanged) {
    GameHost host = build_ok(small_package());
    std::vector<PlayerKey> keys;
    for (int i = 0; i < 4; ++i) {
        auto joined = join_player(host, {"p" + std::to_string(i), ""});
        ASSERT_TRUE(joined.has_value());
        keys.push_back(joined->first);
    }
    float x = 1.0f;
    // The hook reads x through the reference, so the assignments below change the view without
    // setting the hook again.
    host.hooks.player_views = {navigation_view([&] { return view_at(x); })};
    // Tick 1: only the key leaving 3 when divided by 4 gets its view.
    TickOutput first = host_tick(host);
    ASSERT_EQ(first.ui.size(), 1u);
    // A player's turn comes when key plus tick divides by four. At tick 1 that means a key leaving
    // 3, so among these four players one is served.
    EXPECT_EQ((first.ui[0].first + 1) % 4, 0u);
    const PlayerKey p = first.ui[0].first;
    // Its next turn, unchanged: nothing; changed: sent again.
    for (int i = 0; i < 3; ++i) host_tick(host);
    TickOutput same = host_tick(host);  // tick 5
    for (const auto& [who, message] : same.ui) EXPECT_NE(who, p);
    x = 2.0f;
    for (int i = 0; i < 3; ++i) host_tick(host);
    TickOutput changed = host_tick(host);  // tick 9
    bool sent = false;
    for (const auto& [who, message] : changed.ui) sent = sent || who == p;
    EXPECT_TRUE(sent);
    // A view with a NaN is never equal to the last one: sent on every turn.
    x = std::numeric_limits<float>::quiet_NaN();
    int nan_sends = 0;
    // These are ticks 10 to 17, in which p has its turn at 13 and 17, hence two sends.
    for (int i = 0; i < 8; ++i) {
        for (const auto& [who, message] : host_tick(host).ui) nan_sends += who == p;
    }
    EXPECT_EQ(nan_sends, 2);
    // A player who left is forgotten on the next tick.
    leave_player(host, p);
    host_tick(host);
    // The last view is kept per player, so without this cleanup the record would stay behind for
    // players who are gone.
    EXPECT_FALSE(host.views_sent.contains(p));
}

// Two blocks' views of one player: each is sent when it changes against its own last one.
TEST(HostTick, EachBlocksViewIsSentWhenItChanges) {
    GameHost host = build_ok(small_package());
    auto joined = join_player(host, {"a", ""});
    ASSERT_TRUE(joined.has_value());
    const PlayerKey key = joined->first;
    float x = 1.0f;
    // The first view is constant and the second follows x. If both were compared with one shared
    // last view, they would differ from it on each turn and be sent again and again.
    host.hooks.player_views = {navigation_view([] { return view_at(5); }),
                               navigation_view([&] { return view_at(x); })};
    const auto views_on_turn = [&] {
        TickOutput out;
        // At least one tick always runs, so each call moves on to the player's next turn. The turn
        // is checked after the tick because host_tick raises the tick number itself.
        do {
            out = host_tick(host);
        } while (!marks_turn(key, host.world.tick));
        std::vector<float> sent;
        for (const auto& [who, message] : out.ui) {
            const auto* nav = std::get_if<net::ui::kind::Navigation>(&message);
            if (who == key && nav) sent.push_back(nav->view.trail.at(0).x);
        }
        return sent;
    };
    EXPECT_EQ(views_on_turn(), (std::vector<float>{5, 1}));
    EXPECT_EQ(views_on_turn(), std::vector<float>{});
    x = 2.0f;
    // Only the second block's view has changed, so the first one's 5 is not repeated.
    EXPECT_EQ(views_on_turn(), std::vector<float>{2});
}

TEST(HostTick, UiOrderIsScriptsViewsPetsKits) {
    GameHost host = build_ok(small_package());
    auto joined = join_player(host, {"a", ""});
    ASSERT_TRUE(joined.has_value());
    const PlayerKey key = joined->first;
    host.hooks.player_views = {navigation_view([] { return view_at(1); })};
    host.hooks.ui_ticks = {[&](morva::world::World&, std::span<const morva::blocks::BlockEvent>) {
        return std::vector<PlayerUi>{{key, net::ui::kind::Toast{"pet", ""}}};
    }};
    // The kit's messages go under their players' keys; one to an entity that is no player is
    // dropped.
    morva::blocks::GenreKit kit;
    kit.tick_ui = [&](morva::world::World&) {
        // Kits address entities, not player keys, so the tick has to translate. The id 1000 past
        // the player's belongs to nobody, and its banner must not reach the output.
        return std::vector<std::pair<ScriptId, morva::blocks::UiMessage>>{
            {joined->second, {net::ui::kind::Banner{"kit"}}},
            {joined->second + 1000, {net::ui::kind::Banner{"nobody"}}}};
    };
    // The host holds a pointer to the kit, so the kit has to stay alive while the host ticks.
    host.kits = {&kit};
    TickOutput out;
    // The view is only there on the player's turn; on other ticks there would be two messages, not
    // three. The output of the last tick is the one kept.
    do {
        out = host_tick(host);
    } while (!marks_turn(key, host.world.tick));
    ASSERT_EQ(out.ui.size(), 3u);
    // These numbers are positions in the message variant, so reordering its alternatives breaks
    // the checks here and in the tests below.
    EXPECT_EQ(out.ui[0].second.index(), 7u);  // navigation
    EXPECT_EQ(out.ui[1].second.index(), 3u);  // toast
    EXPECT_EQ(out.ui[2].second.index(), 4u);  // banner
    EXPECT_EQ(out.ui[2].first, key);
}

TEST(HostTick, MarksTurnWrapsAtTheTickLimit) {
    EXPECT_TRUE(marks_turn(3, 1));
    EXPECT_FALSE(marks_turn(1, 1));
    // The sum is 4294967296, or 0 once wrapped to 32 bits, and both divide by four. Turns
    // therefore keep their spacing of four when the tick counter starts over.
    EXPECT_TRUE(marks_turn(1, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace
}  // namespace dravo::game

namespace dravo::game {
namespace {

using namespace testing;

TEST(HostTick, ScriptUiLeadsUnderThePlayersKeyAndRejoinsWithTheirMenus) {
    Package package = small_package();
    package.scripts.push_back({Side::Server, "main",
                               "local opened = false\n"
                               "task.every(1/30, function()\n"
                               "  for _, p in Players.all() do\n"
                               "    Ui.toast(p, 'hi')\n"
                               "    if not opened then Ui.open(p, {kind = 'confirm'}) end\n"
                               "  end\n"
                               "  if not opened then Ui.theme({accent = '#010203'}) end\n"
                               "  opened = true\n"
                               "end)"});
    GameHost host = build_ok(std::move(package));
    auto joined = join_player(host, {"Ann", ""});
    ASSERT_TRUE(joined);
    host.hooks.player_views = {navigation_view([] { return view_at(1); })};
    TickOutput out = host_tick(host);
    ASSERT_TRUE(out.script_errors.empty()) << out.script_errors[0].message;
    // There can be a fourth message, since the navigation view joins in if the first tick happens
    // to be this player's turn.
    ASSERT_GE(out.ui.size(), 3u);
    EXPECT_EQ(out.ui[0], (PlayerUi{joined->first, net::ui::kind::Toast{"hi", ""}}));
    EXPECT_EQ(out.ui[1].second.index(), 0u);  // the menu
    EXPECT_EQ(out.ui[2].second.index(), 5u);  // the theme
    // A rejoining client gets lasting state only: the theme, the open menu and the view. The toast
    // was a passing message and is not repeated.
    const auto rejoin = ui_state_for_rejoin(host, joined->first);
    ASSERT_EQ(rejoin.size(), 3u);
    // The colour text '#010203' is read as three hex pairs, giving the bytes 1, 2 and 3.
    EXPECT_EQ(rejoin[0],
              net::UiMessageDto(net::ui::kind::Theme{std::array<std::uint8_t, 3>{1, 2, 3}}));
    EXPECT_EQ(std::get<net::ui::kind::Open>(rejoin[1]).menu.menu, 1u);
    EXPECT_EQ(rejoin[2].index(), 7u);  // then the navigation view
}

TEST(HostTick, EngineMenuPicksShareTheScriptsPickBudget) {
    GameHost host = build_ok(small_package());
    auto joined = join_player(host, {"Ann", ""});
    ASSERT_TRUE(joined);
    std::vector<std::uint64_t> drops;
    host.hooks.ui_replies = {
        {morva::blocks::claims_route(morva::blocks::UiReplyRoute::Kind::BagDrop),
         [&](morva::world::World&, ScriptId, const net::UiReply& reply) {
             drops.push_back(morva::blocks::classify_ui_reply(reply).number);
         }}};
    // Eleven picks arrive with no tick between them, and the last is discarded before the hook is
    // called: ten use up the budget. The pick names menu 0, while the script's menu in the test
    // above was numbered 1.
    for (int i = 0; i < 11; ++i) {
        handle_ui_reply(host, joined->first,
                        net::UiReply{net::ui_reply::MenuPick{0, "1", "drop", 1}});
    }
    EXPECT_EQ(drops.size(), 10u);
}

}  // namespace
}  // namespace dravo::game
