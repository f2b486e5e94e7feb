// The lobby block: a whole round trip over ticks (ready, vote, map load with teams, round,
// results, back), mid-round joins, sitting out, the cycle rotation, the calls' texts and
// refusals, the Ready action and the bots' Ready answer.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/lobby/live/lobby_flow.h"
#include "morva/morva-blocks/blocks/lobby/live/lobby_state.h"
#include "morva/morva-blocks/blocks/lobby/live/lobby_ui.h"
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/players/player_mode.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;
using testing::error_of;

// The rows cover the fallbacks as well as the plain case: `yard` has a blank name and an empty
// icon, and the round trip expects its card to show the id `yard` and the icon `map`. `roof`
// leaves both keys out.
const char* const maps_and_modes =
    "[[maps]]\nid = \"dock\"\nname = \"Dock\"\nfolder = \"maps/dock\"\n"
    "[[maps]]\nid = \"yard\"\nname = \"  \"\nfolder = \"maps/yard\"\nicon = \"\"\n"
    "[[maps]]\nid = \"roof\"\nfolder = \"maps/roof\"\n"
    "[[modes]]\nid = \"duel\"\nname = \"Duel\"\nteams = [\"red\", \"blue\"]\n";

// The event's block and event names as the world's declarations give them; empty for an event
// queued without ids.
std::pair<std::string_view, std::string_view> declared_names(const world::World& world,
                                                             const BlockEvent& e) {
    // The range check comes before the lookup, so an event whose block index is out of range
    // yields two empty names, which match no block, instead of a read past the end.
    if (e.block_index >= world.blocks.size()) return {};
    const BlockDescriptor& d = world.blocks[e.block_index].descriptor;
    // A known block with an unknown event index keeps its block name. LobbyWorld::names() then
    // lists an empty string for it, which makes an expected list fail rather than hiding the
    // event.
    if (e.event_index >= d.events.size()) return {d.name, {}};
    return {d.name, d.events[e.event_index].name};
}

// A world with the teams, rounds and lobby blocks, two players needed, and phases of a second or
// two so that a full round trip takes few ticks. Tests drive it with tick() and script calls, then
// read back what happened through state() and names().
struct LobbyWorld : EconomyWorld {
    // Both arguments are spliced into a settings table that is still open, with another table
    // header right after. They must therefore be whole lines ending in a newline, and must not
    // repeat a key set here, since TOML refuses duplicates.
    explicit LobbyWorld(const std::string& lobby = "", const std::string& rounds = "")
        : EconomyWorld(
              std::string("[blocks.teams]\nversion = \"1\"\n") +
              "[blocks.rounds]\nversion = \"1\"\n[blocks.rounds.settings]\n"
              "min_players = 2\ndurations = [1]\nended_seconds = 0\n" +
              rounds +
              "[blocks.lobby]\nversion = \"1\"\n[blocks.lobby.settings]\n"
              "lobby_seconds = 1\nvote_seconds = 2\nstart_seconds = 1\nresults_seconds = 1\n" +
              lobby + maps_and_modes) {}
    void tick() { world::run_block_systems(world, 1); }
    // Asks through the script call, as a game would. A failed call, an empty result or one that is
    // not text gives "?", so a loop waiting on a state ends and a comparison fails with a visible
    // value.
    std::string state() {
        auto s = call("lobby", "state", {});
        return s && *s && (*s)->as_str() ? *(*s)->as_str() : "?";
    }
    // A press of the Ready action, which the player's client lists first.
    void press_ready(ScriptId p) {
        world::set_player_actions(world, world::is_player(world, p).second, {"ready"});
        world::emit_block_event(world, "actions", "ready", {Value::entity(p)});
    }
    // Lists the lobby's and the rounds block's events in queue order, then empties the whole
    // queue, other blocks' events included. Each result thus covers what came since the last call,
    // and a bare call serves to drop earlier events before a step under test.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const BlockEvent& e : world.events) {
            const auto [block, event] = declared_names(world, e);
            if (block == "lobby" || block == "rounds") out.emplace_back(event);
        }
        world.events.clear();
        return out;
    }
    ScriptId player(const char* name, float x) { return join({x, 0.91f, 0}, name); }
};

using Names = std::vector<std::string>;

// The players who acted in a tick's events: presses by their ids (one queued without ids by its
// names), the lobby's `Voted` and the world's `SpectateStep` by theirs, so that an event of
// another block, or one without ids, that bears their names counts for nothing.
TEST(Lobby, ActivityIsFoundByEventIds) {
    LobbyWorld w;
    const auto E = [](ScriptId id) { return Value::entity(id); };
    const world::EventHandle voted = world::find_block_event(w.world.blocks, "lobby", "Voted");
    const world::EventHandle step = w.world.known_events.spectate_step;
    // Without this, a missing `SpectateStep` would be queued with no ids, and the failure below
    // would point at the reader instead of at the declaration.
    ASSERT_NE(step.block, BlockEvent::no_index);
    const world::EventHandle jump{world::action_events, world::jump_press};
    // A press of an action past the world's lasting names, by its passing id.
    const world::EventHandle late{world::action_events,
                                  static_cast<std::uint32_t>(world::action_name_limit)};
    // By the declaration's order this is `VoteCancelled`, the event right after `Voted`: the right
    // block alone must not count as acting.
    const world::EventHandle other{voted.block, voted.event + 1};  // another event's ids
    const std::vector<BlockEvent> events = {
        jump.queued({E(4)}),
        jump.queued({Value::integer(4)}),
        jump.queued({}),
        late.queued({E(5)}),
        voted.queued({E(7), Value::integer(1)}),
        world::EventHandle{}.queued({E(8)}),  // no ids
        step.queued({E(9)}),
        other.queued({E(11)}),
        jump.queued({E(4)}),  // again
        late.queued({Value::entity(std::nullopt)}),
    };
    // Queue order is kept and repeats stay, hence 4 at both ends. The integer 4, the empty payload
    // and the null entity name no player; 8 has no ids and 11 belongs to another event.
    EXPECT_EQ(lobby_activity_ids(w.world, events), (std::vector<ScriptId>{4, 5, 7, 9, 4}));
}

// One counter, `ticks`, runs through the three waiting loops, so their limits of 100, 300 and 400
// are totals for the round trip and not limits per phase.
TEST(Lobby, RoundTripOverTicks) {
    LobbyWorld w("rotation = \"cycle\"\nvote = \"both\"\nbalance = \"count\"\n");
    const ScriptId a = w.player("a", 0), b = w.player("b", 3);
    const ScriptId floor = w.part({0, 50, 0}, {1, 1, 1});
    // The part lies in the folder of the map that will be voted in, so whether it is disabled
    // tells whether that map is loaded.
    w.world.store.insert(*world::entity_by_id(w.world, floor), world::SceneFolder{"maps/yard"});
    w.tick();
    EXPECT_EQ(w.state(), "waiting");
    EXPECT_EQ(world::player_mode(w.world, a), world::PlayerMode::Waiting);
    EXPECT_TRUE(world::is_disabled(w.world, floor));
    w.names();
    w.press_ready(a);
    w.press_ready(b);
    w.tick();
    // Both players present are Ready, so the vote opens on this one tick, without waiting out
    // `lobby_seconds`.
    EXPECT_EQ(w.names(), (Names{"Readied", "Readied", "VoteStarted"}));
    EXPECT_EQ(w.state(), "voting");
    auto card = w.call("lobby", "card", {Value::entity(a), Value::integer(2)});
    ASSERT_TRUE(card && *card);
    // With no map played yet the cards keep the file's order, dock, yard, roof, which makes `yard`
    // card 2. Its title and icon are the fallbacks.
    EXPECT_EQ(**card, Value::list({Value::string("card2"), Value::string("yard"),
                                   Value::string("Duel\nNo votes yet"), Value::string("map")}));
    // The id takes the path of a click on a card: the number is read from the text after `card`,
    // and a plus sign is accepted, so this is a vote for card 2.
    EXPECT_TRUE(bool_result(w.call("lobby", "pick", {Value::entity(a), Value::string("card+2")})));
    // 4 lies inside the declared range of 0 to 64, so the call is not an error, but three maps
    // with one mode make no fourth card and the answer is false.
    EXPECT_FALSE(bool_result(w.call("lobby", "vote", {Value::entity(b), Value::integer(4)})));
    EXPECT_TRUE(bool_result(w.call("lobby", "vote", {Value::entity(b), Value::integer(2)})));
    w.tick();
    // Everyone present has voted, so the choice falls on the next tick, well before the two
    // `vote_seconds` are over.
    EXPECT_EQ(w.names(), (Names{"Voted", "Voted", "MapChosen"}));
    auto map = w.call("lobby", "map", {});
    ASSERT_TRUE(map && *map);
    EXPECT_EQ(**map, Value::string("yard"));
    int ticks = 0;
    while (w.state() == "starting" && ticks++ < 100) w.tick();
    // The count rises only when the state was still "starting", so it equals the ticks run: a
    // `start_seconds` of 1 lasts 30 ticks.
    EXPECT_EQ(ticks, 30);
    // The order matters: the teams are dealt before the round starts, so the round never begins
    // with players still unassigned.
    EXPECT_EQ(w.names(), (Names{"TeamsBalanced", "Started", "Phase"}));
    // Balancing by count splits the two players over the mode's teams, one to each.
    EXPECT_EQ(player_team(w.world, a), "red");
    EXPECT_EQ(player_team(w.world, b), "blue");
    EXPECT_FALSE(world::is_disabled(w.world, floor));
    w.tick();  // the rounds block's claims follow on its next tick
    EXPECT_EQ(world::player_mode(w.world, a), world::PlayerMode::Playing);
    w.names();
    while (w.state() == "playing" && ticks++ < 300) w.tick();
    // `Ended` comes from the rounds block, and the lobby answers it with `Results`.
    EXPECT_EQ(w.names(), (Names{"Ended", "Results"}));
    EXPECT_EQ(w.state(), "results");
    auto title = w.call("lobby", "resultsTitle", {});
    ASSERT_TRUE(title && *title);
    EXPECT_EQ(**title, Value::string("Round over — yard — Duel"));
    auto row = w.call("lobby", "resultsRow", {Value::integer(1)});
    ASSERT_TRUE(row && *row);
    EXPECT_EQ((*row)->as_list()->size(), 4u);
    while (w.state() == "results" && ticks++ < 400) w.tick();
    const Names back = w.names();
    // front() and back() on an empty vector are undefined, so the test must stop here if nothing
    // was queued.
    ASSERT_FALSE(back.empty());
    // `Waiting` is the rounds block's event, as the lobby declares none of that name. Only the
    // first and last names are checked; what lies between is left open.
    EXPECT_EQ(back.front(), "Waiting");
    EXPECT_EQ(back.back(), "BackToLobby");
    EXPECT_TRUE(world::is_disabled(w.world, floor));
    EXPECT_EQ(w.state(), "waiting");
}

TEST(Lobby, VoteIsCalledOffWhenPlayersLeave) {
    LobbyWorld w;
    const ScriptId a = w.player("a", 0), b = w.player("b", 3);
    w.tick();
    // startVote needs no one to be Ready, just enough players present. The second call is refused
    // because a vote is already running.
    ASSERT_TRUE(bool_result(w.call("lobby", "startVote", {})));
    EXPECT_FALSE(bool_result(w.call("lobby", "startVote", {})));
    EXPECT_TRUE(bool_result(w.call("lobby", "vote", {Value::entity(a), Value::integer(1)})));
    w.names();
    // Sitting out lowers the count of players present from two to one, below the `min_players` of
    // 2, and the next tick calls the vote off.
    EXPECT_TRUE(w.call("lobby", "sitOut", {Value::entity(b), Value::boolean(true)}));
    w.tick();
    EXPECT_EQ(w.names(), (Names{"SatOut", "VoteCancelled"}));
    EXPECT_EQ(w.state(), "waiting");
    // The values are vote, ready and out, in the field table's order. The cancelled vote leaves
    // a's choice of card 1 standing on the component.
    EXPECT_EQ(w.values(a, "LobbyPlayer"),
              (ValueList{Value::integer(1), Value::boolean(false), Value::boolean(false)}));
    EXPECT_EQ(w.values(b, "LobbyPlayer"),
              (ValueList{Value::integer(0), Value::boolean(false), Value::boolean(true)}));
    EXPECT_EQ(lobby_ready(w.world, a), LobbyReady::nothing);  // one present, two needed
    EXPECT_TRUE(w.call("lobby", "sitOut", {Value::entity(b), Value::boolean(false)}));
    // The tick counts b in again, so two are present and a is asked for Ready once more.
    w.tick();
    EXPECT_EQ(lobby_ready(w.world, a), LobbyReady::not_ready);
}

TEST(Lobby, PlayerCallRefusals) {
    LobbyWorld w;
    const ScriptId wall = w.part({9, 0, 0}, {1, 1, 1});
    // Each call gets arguments that fit apart from the first one, so the error can come from
    // nothing but the player: isReady takes one argument, and sitOut wants a boolean where the
    // others want a number.
    for (const char* fn : {"vote", "sitOut", "isReady", "card"}) {
        ValueList args = {Value::entity(wall), Value::integer(1)};
        if (std::string(fn) == "isReady") args.pop_back();
        if (std::string(fn) == "sitOut") args[1] = Value::boolean(true);
        EXPECT_EQ(error_of(w.call("lobby", fn, args)),
                  "entity " + std::to_string(wall) + " is not a player")
            << fn;
        // A null entity is refused with another message than an entity that exists but is no
        // player, such as the wall.
        args[0] = Value::entity(std::nullopt);
        EXPECT_EQ(error_of(w.call("lobby", fn, args)), "argument 0: expected a player entity")
            << fn;
    }
    auto state = w.call("lobby", "state", {});
    EXPECT_TRUE(named_component_holders(w.world, "Lobby").empty());  // read calls create nothing
    // An unknown map or mode is answered with false rather than an error. The mode is passed as a
    // list of none or one.
    EXPECT_FALSE(
        bool_result(w.call("lobby", "setNext", {Value::string("nowhere"), Value::list({})})));
    EXPECT_FALSE(bool_result(
        w.call("lobby", "setNext", {Value::string("dock"), Value::list({Value::string("solo")})})));
    EXPECT_TRUE(bool_result(
        w.call("lobby", "setNext", {Value::string("dock"), Value::list({Value::string("duel")})})));
    // No tick has run and no vote or round is under way, so there is nothing to skip.
    EXPECT_FALSE(bool_result(w.call("lobby", "skip", {})));
}

TEST(Lobby, SetNextSkipsTheVoteAndCycleOrdersCards) {
    LobbyWorld w("rotation = \"cycle\"\n");
    w.player("a", 0);
    w.player("b", 3);
    w.tick();
    ASSERT_TRUE(bool_result(w.call("lobby", "setNext", {Value::string("roof"), Value::list({})})));
    w.names();
    ASSERT_TRUE(bool_result(w.call("lobby", "startVote", {})));
    // With the next map set, startVote goes straight to the choice: no `VoteStarted` is queued and
    // the state moves to "starting" within the call.
    EXPECT_EQ(w.names(), Names{"MapChosen"});
    EXPECT_EQ(w.state(), "starting");

    LobbyState s;
    s.history = {{"yard", ""}};
    LobbyWorld c("rotation = \"cycle\"\n");
    c.player("a", 0);
    c.player("b", 3);
    c.tick();
    // Loads the world's own state and changes just the history, so that what the first tick set up
    // is kept when the resource is put back.
    LobbyState held = load_lobby_state(c.world);
    held.history = s.history;
    c.world.store.insert_resource(held);
    ASSERT_TRUE(bool_result(c.call("lobby", "startVote", {})));
    const LobbyState voting = load_lobby_state(c.world);
    ASSERT_EQ(voting.cards.size(), 3u);
    // The cycle continues after the last map played: from dock, yard, roof with `yard` last, the
    // order becomes roof, dock, yard, and the map just played comes last.
    EXPECT_EQ(voting.cards[0].first, "roof");
    EXPECT_EQ(voting.cards[1].first, "dock");
    EXPECT_EQ(voting.cards[2].first, "yard");
}

// 0 stands for no card. It is the answer for another prefix, a missing number, a sign of minus, a
// space, and a number too large for 64 bits.
TEST(LobbyUi, PickIds) {
    const std::pair<const char*, std::int64_t> cases[] = {
        {"card2", 2}, {"card+2", 2}, {"card0", 0},  {"card", 0},
        {"cardx", 0}, {"card-1", 0}, {"card 1", 0}, {"card99999999999999999999", 0},
        {"deck1", 0}};
    for (const auto& [id, want] : cases) EXPECT_EQ(picked_card(id), want) << id;
}

TEST(LobbyUi, ReadyActionKeys) {
    LobbyWorld w;
    const auto* lobby = world::block_entry(w.world, "lobby");
    ASSERT_TRUE(lobby && lobby->descriptor.add_actions);
    std::vector<dravo::package::ActionDef> actions = {dravo::package::new_action("jump"),
                                                      dravo::package::new_action("wave")};
    actions[0].key = U'y';
    actions[1].key = U'u';
    lobby->descriptor.add_actions(w.world, actions);
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[2].id, "ready");
    // The two other actions hold `y` and `u`, so Ready has to settle on a key that is still free.
    EXPECT_EQ(actions[2].key, U'n');
    EXPECT_EQ(actions[2].priority, 1);
    // Adding again must leave the list as it is, since the action is already there.
    lobby->descriptor.add_actions(w.world, actions);
    EXPECT_EQ(actions.size(), 3u);
    LobbyWorld off("ready = false\n");
    std::vector<dravo::package::ActionDef> none;
    world::block_entry(off.world, "lobby")->descriptor.add_actions(off.world, none);
    EXPECT_TRUE(none.empty());
}

// The hand-written reader the settings table replaced, kept to check that both read alike.
LobbySettings former_lobby_settings(std::span<const Value> settings) {
    LobbySettings out;
    // An index of 4 or more, or a value that is no enum, keeps the default, so the cast yields no
    // value outside the enum.
    if (auto vote = enum_of(item_at(settings, 0)); vote && *vote < 4) {
        out.vote = static_cast<LobbyVote>(*vote);
    }
    // Numbers are pulled into range rather than refused: 1 becomes 2 and 9 becomes 4. A value that
    // is no integer keeps the default.
    if (const Value* choices = item_at(settings, 1); choices && choices->as_int()) {
        out.choices = std::clamp<std::int64_t>(*choices->as_int(), 2, 4);
    }
    out.vote_seconds = float_of(item_at(settings, 2), 15);
    out.results_seconds = float_of(item_at(settings, 3), 8);
    const auto rotation = enum_of(item_at(settings, 4));
    // A missing or unknown index falls back to `vote`.
    out.rotation = rotation == 1   ? LobbyRotation::cycle
                   : rotation == 2 ? LobbyRotation::random
                                   : LobbyRotation::vote;
    // Missing and unreadable differ here: with no value balancing is off, but a value present
    // whose index is neither 0 nor 1 reads as `score`.
    if (const Value* balance = item_at(settings, 5); !balance) {
        out.balance = LobbyBalance::off;
    } else {
        const auto index = enum_of(balance);
        out.balance = index == 0   ? LobbyBalance::off
                      : index == 1 ? LobbyBalance::count
                                   : LobbyBalance::score;
    }
    if (const Value* folder = item_at(settings, 6); folder && folder->as_str()) {
        out.lobby_folder = *folder->as_str();
    }
    out.afk_seconds = float_of(item_at(settings, 7), 120);
    if (auto join = enum_of(item_at(settings, 8)); join && *join < 4) {
        out.join_mid_round = static_cast<JoinMidRound>(*join);
    }
    out.lobby_seconds = float_of(item_at(settings, 9), 20);
    out.start_seconds = float_of(item_at(settings, 10), 5);
    out.ready = bool_of(item_at(settings, 11), true);
    out.automatic = bool_of(item_at(settings, 12), true);
    out.ui = bool_of(item_at(settings, 13), true);
    return out;
}

// The table holds the five times to their declared ranges, where the former reader took any
// number; every other field reads alike.
TEST(LobbySettingsRead, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    const std::set<std::string> mended{"vote_seconds", "results_seconds", "afk_seconds",
                                       "lobby_seconds", "start_seconds"};
    std::set<std::string> differed;
    for (const testing::SettingsCase& c :
         testing::settings_cases(lobby_settings_table().fields())) {
        if (former_lobby_settings(c.values) == lobby_settings(c.values)) continue;
        EXPECT_TRUE(mended.contains(c.field)) << "the readers differ on " << c.field;
        differed.insert(c.field);
    }
    // Checks the other direction: the loop fails on a difference outside the set, and this fails
    // if one of the five times no longer differs in some case.
    EXPECT_EQ(differed, mended);
}

}  // namespace
}  // namespace morva::blocks
