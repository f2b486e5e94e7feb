// The lobby's engine menus run by the built-in `@std/lobby` module on the real lobby block: a
// vote opened by a script shows every player a choice menu, and a pick in it is the player's
// vote.
#include <gtest/gtest.h>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/tests/game_fixture.h"
#include "dravo/dravo-game/tick.h"
#include "morva/morva-blocks/blocks/lobby/live/lobby_state.h"
#include "morva/morva-world/tests/event_texts.h"

namespace dravo::game {
namespace {

using namespace testing;
using dravo::package::DataValue;
using dravo::package::DataMap;
using dravo::package::DataList;

// One row of the maps table. The folder must equal the folder set on the map's entities, as the
// dock and yard parts below do.
DataValue map_row(const char* id, const char* folder) {
    return DataValue(DataMap{{"id", DataValue(std::string(id))}, {"folder", DataValue(std::string(folder))}});
}

// The server script calls startVote after a short delay, the loop waits for the menu this opens
// for Ann, and her pick is then read back from the lobby state.
TEST(LobbyUi, AVoteOpensTheMenuAndAPickVotes) {
    package::Package package = small_package();
    package.manifest.blocks.push_back(
        {"rounds", DataValue(DataMap{{"min_players", DataValue(std::int64_t{1})}}), 1});
    package.manifest.blocks.push_back({"lobby", DataValue(DataMap{}), 1});
    package.manifest.tables.push_back({"maps", DataList{map_row("dock", "maps/dock"), map_row("yard", "maps/yard")}});
    // Each map gets one floor part of its own, placed 100 units to either side of the origin and
    // tied to its row by the folder name.
    auto dock = entity_at("dock_floor", 100, 0, 0, {{"Part", DataValue(DataMap{{"size", list3(4, 1, 4)}})}});
    dock.folder = "maps/dock";
    auto yard = entity_at("yard_floor", -100, 0, 0, {{"Part", DataValue(DataMap{{"size", list3(4, 1, 4)}})}});
    yard.folder = "maps/yard";
    package.entities.push_back(std::move(dock));
    package.entities.push_back(std::move(yard));
    package.scripts.push_back({package::Side::Server, "main",
                               "local lobby = require('@blocks/lobby')\n"
                               "task.delay(0.1, function() log(`vote {lobby.startVote()}`) end)\n"});
    GameHost host = build_ok(std::move(package));
    auto joined = join_player(host, {"Ann", ""});
    ASSERT_TRUE(joined);
    // The menu's number is known only once the Open message arrives, and the reply has to quote
    // it.
    std::optional<std::uint32_t> menu;
    // Gathers the phase, log lines, events and message kinds of each tick. It is used only in the
    // failure text, to show how far the lobby got when no menu came.
    std::string seen;
    // Stops at the first menu found, or after 20 ticks so that a missing menu fails the test and
    // does not hang it.
    for (int i = 0; i < 20 && !menu; ++i) {
        TickOutput out = host_tick(host);
        seen += "[t" + std::to_string(i) + " " +
                std::string(morva::blocks::lobby_phase_name(morva::blocks::load_lobby_state(host.world).phase)) + "] ";
        for (const auto& line : out.lines) seen += line + "\n";
        for (const auto& e : out.events)
            seen += morva::world::testing::event_text(host.world, e, ".") + " ";
        for (const auto& [player, message] : out.ui) seen += "ui" + std::to_string(message.index()) + " ";
        // Indexing the first error is fine here, because the streamed text is evaluated only when
        // the assertion fails, that is, when the list is not empty.
        ASSERT_TRUE(out.script_errors.empty()) << out.script_errors[0].message;
        for (const auto& [player, message] : out.ui) {
            // Messages are paired with the player they go to, so an Open sent to someone else does
            // not count.
            if (const auto* open = std::get_if<net::ui::kind::Open>(&message); open && player == joined->first) {
                menu = open->menu.menu;
            }
        }
    }
    ASSERT_TRUE(menu) << "no vote menu opened: " << seen;
    // The second card's id, "card2", must end up as vote 2. A pick in a script's menu is queued
    // for the scripts, so the vote is not there until another tick has run.
    handle_ui_reply(host, joined->first, net::UiReply{net::ui_reply::MenuPick{*menu, "card2", "", 1}});
    (void)host_tick(host);
    const auto state = morva::blocks::load_lobby_state(host.world);
    // Lobby entries are keyed by the player's entity, the second half of the join result, while
    // replies and messages use the player key.
    ASSERT_TRUE(state.entries.contains(joined->second));
    EXPECT_EQ(state.entries.at(joined->second).vote, 2);
}

// A round that ends by time brings every player the results list, with the block's title and
// headers and a row for the player; back in the lobby the list closes.
TEST(LobbyUi, ResultsOpenAListAndTheWayBackClosesIt) {
    package::Package package = small_package();
    package.manifest.blocks.push_back(
        {"rounds",
         DataValue(DataMap{{"min_players", DataValue(std::int64_t{1})},
                           {"phases", DataValue(DataList{DataValue(std::string("play"))})},
                           {"durations", DataValue(DataList{DataValue(0.2)})}}),
         1});
    package.manifest.blocks.push_back(
        {"lobby",
         DataValue(DataMap{{"vote", DataValue(std::string("none"))},
                           {"ready", DataValue(false)},
                           {"lobby_seconds", DataValue(0.0)},
                           {"start_seconds", DataValue(0.0)},
                           {"results_seconds", DataValue(0.5)}}),
         1});
    // The manifest above gives the round a single phase of 0.2 seconds, no lobby or start wait and
    // 0.5 seconds of results, so the list opens and closes after little game time.
    GameHost host = build_ok(std::move(package));
    auto joined = join_player(host, {"Ann", ""});
    ASSERT_TRUE(joined);
    std::optional<net::ui::MenuDto> list;
    bool closed = false;
    std::string seen;
    // Ends when the list has closed. The limit of 600 ticks is only a stop for a run in which that
    // does not happen.
    for (int i = 0; i < 600 && !closed; ++i) {
        TickOutput out = host_tick(host);
        ASSERT_TRUE(out.script_errors.empty()) << out.script_errors[0].message;
        for (const auto& e : out.events)
            seen += morva::world::testing::event_text(host.world, e, ".") + " ";
        for (const auto& [player, message] : out.ui) {
            if (player != joined->first) continue;
            // The body type is checked as well as the message kind, so another sort of menu
            // opening for the player is not taken for the results.
            if (const auto* open = std::get_if<net::ui::kind::Open>(&message);
                open && std::holds_alternative<net::ui::menu_body::List>(open->menu.body)) {
                // Copied out, since the message belongs to this tick's output and is gone in the
                // next iteration.
                list = open->menu;
            }
            // A Close counts only if it names the list's own number and comes after that list
            // opened; closing some other menu proves nothing.
            if (const auto* close = std::get_if<net::ui::kind::Close>(&message);
                close && list && close->menu == list->menu) {
                closed = true;
            }
        }
    }
    ASSERT_TRUE(list) << "no results list: " << seen;
    EXPECT_FALSE(list->title.empty());
    // This get cannot throw, because only menus with a List body were stored above.
    const auto& body = std::get<net::ui::menu_body::List>(list->body);
    EXPECT_FALSE(body.columns.empty());
    // Ann is the only player who joined, so the results have exactly one row.
    EXPECT_EQ(body.rows.size(), 1u);
    EXPECT_TRUE(closed) << "the list stayed open: " << seen;
}

}  // namespace
}  // namespace dravo::game
