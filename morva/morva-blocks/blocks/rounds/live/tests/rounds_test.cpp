// The rounds block: stages over ticks at two tick rates, the calls in each stage, the `Round`
// entity, mode claims, and the contest rules (knock-outs by hand, `last_player`, `last_team`).
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/rounds/live/contest.h"
#include "morva/morva-blocks/blocks/rounds/live/round_state.h"
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/spectating.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;
using testing::error_of;
using testing::int_result;

std::string rounds_blocks(const std::string& settings, bool teams = false) {
    std::string text = teams ? "[blocks.teams]\nversion = \"1\"\n" : "";
    text += "[blocks.rounds]\nversion = \"1\"\n";
    if (!settings.empty()) text += "[blocks.rounds.settings]\n" + settings + "\n";
    return text;
}

struct RoundsWorld : EconomyWorld {
    explicit RoundsWorld(const std::string& settings, std::uint32_t hz = 30, bool teams = false)
        : EconomyWorld(rounds_blocks(settings, teams)) {
        world = testing::manifest_world(rounds_blocks(settings, teams), 1, hz);
    }
    void clock() { world::run_block_systems(world, 1); }
    std::string state() {
        auto s = call("rounds", "state", {});
        return s && *s && (*s)->as_str() ? *(*s)->as_str() : "?";
    }
    std::int64_t seconds() { return int_result(call("rounds", "secondsLeft", {})); }
    std::vector<ScriptId> players(int n) {
        std::vector<ScriptId> ids;
        for (int i = 0; i < n; ++i) {
            const std::string name = "p" + std::to_string(i);
            ids.push_back(join({static_cast<float>(3 * i), 0.91f, 0}, name.c_str()));
        }
        return ids;
    }
    ValueList round_component() {
        const auto holders = named_component_holders(world, "Round");
        return holders.empty() ? ValueList{} : values(holders.front(), "Round");
    }
};

TEST(Rounds, PhaseLengthsAtThirtyAndSixtyTicks) {
    for (std::uint32_t hz : {30u, 60u}) {
        RoundsWorld w("min_players = 1\nphases = [\"build\", \"fight\"]\ndurations = [60]", hz);
        w.players(1);
        w.clock();
        ASSERT_EQ(w.state(), "build") << hz;
        EXPECT_EQ(w.seconds(), 60);
        EXPECT_EQ(w.round_component(), (ValueList{Value::string("build"), Value::integer(60)}));
        std::uint32_t ticks = 1;
        while (w.state() == "build" && ticks < 10000) {
            if (w.seconds() == 1) {
                EXPECT_GE(ticks, 60u * hz - hz);
            }
            // The `Round` entity shows the same count as the call, second by second.
            EXPECT_EQ(w.round_component(),
                      (ValueList{Value::string("build"), Value::integer(w.seconds())}));
            w.clock();
            ++ticks;
        }
        EXPECT_EQ(ticks, 60u * hz + 1) << hz;  // current for 60 s of clock runs, then the next
        EXPECT_EQ(w.state(), "fight");         // a short durations list repeats its last entry
        EXPECT_EQ(w.seconds(), 60);
        EXPECT_EQ(w.round_component(), (ValueList{Value::string("fight"), Value::integer(60)}));
    }
}

TEST(Rounds, StagesAndTheirEvents) {
    {
        // A load replaces an empty phase list; the block still copes with one.
        RoundsWorld w("min_players = 1");
        config_to_change(w.world.blocks, "rounds")->settings[1] = Value::list({});
        ASSERT_TRUE(world::resolve_block_contexts(w.world));
        w.players(1);
        w.world.events.clear();
        w.clock();
        EXPECT_EQ(w.event_names("rounds"), (std::vector<std::string>{"Started", "Ended"}));
        EXPECT_EQ(w.state(), "ended");
    }
    RoundsWorld w("min_players = 1\nended_seconds = 0\ndurations = [1]");
    w.players(1);
    w.clock();
    ASSERT_EQ(w.state(), "playing");
    w.world.events.clear();
    for (int i = 0; i < 30; ++i) w.clock();
    EXPECT_EQ(w.state(), "ended");
    EXPECT_EQ(w.event_names("rounds"), (std::vector<std::string>{"Ended"}));
    EXPECT_EQ(w.events("rounds")[0].payload, ValueList{Value::string("time")});
    w.world.events.clear();
    w.clock();  // one tick of ended, then waiting and a new round at once
    EXPECT_EQ(w.event_names("rounds"), (std::vector<std::string>{"Waiting", "Started", "Phase"}));
}

TEST(Rounds, CallsByStage) {
    RoundsWorld w("auto_start = false\nphases = [\"a\", \"b\"]");
    w.clock();
    EXPECT_EQ(w.state(), "waiting");
    EXPECT_FALSE(bool_result(w.call("rounds", "setSecondsLeft", {Value::number(5)})));
    EXPECT_TRUE(w.call("rounds", "finish", {Value::string("x")}));
    EXPECT_TRUE(w.call("rounds", "advance", {}));
    EXPECT_EQ(w.state(), "waiting");
    EXPECT_FALSE(bool_result(w.call("rounds", "inRound", {})));

    EXPECT_TRUE(bool_result(w.call("rounds", "start", {})));  // no players in play
    EXPECT_FALSE(bool_result(w.call("rounds", "start", {})));
    EXPECT_TRUE(bool_result(w.call("rounds", "inRound", {})));
    EXPECT_TRUE(bool_result(w.call("rounds", "setSecondsLeft", {Value::number(2.5)})));
    EXPECT_EQ(w.seconds(), 3);
    EXPECT_TRUE(bool_result(w.call("rounds", "setSecondsLeft", {Value::number(0)})));
    EXPECT_EQ(w.seconds(), 1);  // one tick at least
    EXPECT_TRUE(w.call("rounds", "advance", {}));
    EXPECT_EQ(w.state(), "b");
    w.world.events.clear();
    EXPECT_TRUE(w.call("rounds", "finish", {Value::string("boss down")}));
    EXPECT_EQ(w.state(), "ended");
    EXPECT_EQ(w.events("rounds")[0].payload, ValueList{Value::string("boss down")});
    EXPECT_FALSE(bool_result(w.call("rounds", "start", {})));
}

TEST(Rounds, RoundEntityComesBackAndClaimsFollowTheStage) {
    RoundsWorld w("min_players = 2");
    const auto ids = w.players(1);
    w.clock();
    EXPECT_EQ(w.state(), "waiting");
    EXPECT_EQ(world::player_mode(w.world, ids[0]), world::PlayerMode::Waiting);
    const auto first = named_component_holders(w.world, "Round");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(world::apply_world_op(w.world, world::op::Destroy{first[0]}));
    const ScriptId bob = w.join({9, 0.91f, 0}, "bob");
    w.clock();
    const auto again = named_component_holders(w.world, "Round");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NE(again[0], first[0]);
    EXPECT_EQ(w.round_component(), (ValueList{Value::string("playing"), Value::integer(180)}));
    EXPECT_EQ(world::player_mode(w.world, bob), world::PlayerMode::Playing);
    ASSERT_TRUE(bool_result(w.call("rounds", "eliminate", {Value::entity(bob)})));
    w.clock();
    EXPECT_EQ(world::player_mode(w.world, bob), world::PlayerMode::Spectating);
    EXPECT_EQ(world::player_mode(w.world, ids[0]), world::PlayerMode::Playing);
}

TEST(RoundContests, EliminateAndLastPlayer) {
    RoundsWorld w("min_players = 3\nend_when = \"last_player\"");
    const auto ids = w.players(3);
    const ScriptId wall = w.part({20, 0, 0}, {1, 1, 1});
    EXPECT_FALSE(bool_result(w.call("rounds", "eliminate", {Value::entity(ids[0])})));  // waiting
    w.clock();
    ASSERT_EQ(w.state(), "playing");
    const ScriptId late = w.join({30, 0.91f, 0}, "late");
    EXPECT_FALSE(bool_result(w.call("rounds", "eliminate", {Value::entity(late)})));
    EXPECT_EQ(error_of(w.call("rounds", "eliminate", {Value::entity(wall)})),
              "entity " + std::to_string(wall) + " is not a player");
    EXPECT_EQ(error_of(w.call("rounds", "eliminate", {testing::no_entity()})),
              "argument 0: expected a player entity");
    w.world.events.clear();
    EXPECT_TRUE(bool_result(w.call("rounds", "eliminate", {Value::entity(ids[0])})));
    EXPECT_FALSE(bool_result(w.call("rounds", "eliminate", {Value::entity(ids[0])})));
    EXPECT_EQ(w.state(), "playing");
    EXPECT_TRUE(bool_result(w.call("rounds", "eliminate", {Value::entity(ids[2])})));
    EXPECT_EQ(w.state(), "ended");  // inside the second call
    EXPECT_EQ(w.event_names("rounds"),
              (std::vector<std::string>{"Eliminated", "Eliminated", "Ended"}));
    EXPECT_EQ(w.events("rounds")[2].payload, ValueList{Value::string("last_player")});
    auto left = w.call("rounds", "remaining", {});
    ASSERT_TRUE(left && *left);
    EXPECT_EQ(**left, Value::list({Value::entity(ids[1])}));

    // One contestant: the round runs on; a spectator drops out of the count.
    RoundsWorld one("min_players = 1\nend_when = \"last_player\"");
    const auto solo = one.players(1);
    one.clock();
    one.clock();
    EXPECT_EQ(one.state(), "playing");
    RoundsWorld two("min_players = 2\nend_when = \"last_player\"");
    const auto pair = two.players(2);
    two.clock();
    ASSERT_TRUE(world::set_spectating(two.world, pair[1], true));
    two.clock();
    EXPECT_EQ(two.state(), "ended");
    (void)solo;
}

TEST(RoundContests, LastTeam) {
    RoundsWorld w("min_players = 3\nend_when = \"last_team\"", 30, true);
    const auto ids = w.players(3);
    ASSERT_TRUE(set_team(w.world, ids[0], "red"));
    ASSERT_TRUE(set_team(w.world, ids[1], "blue"));
    ASSERT_TRUE(set_team(w.world, ids[2], "blue"));
    w.clock();
    w.clock();
    ASSERT_EQ(w.state(), "playing");
    EXPECT_TRUE(bool_result(w.call("rounds", "eliminate", {Value::entity(ids[1])})));
    EXPECT_EQ(w.state(), "playing");
    EXPECT_TRUE(bool_result(w.call("rounds", "eliminate", {Value::entity(ids[2])})));
    EXPECT_EQ(w.state(), "ended");

    // All on one team: never ends this way.
    RoundsWorld same("min_players = 2\nend_when = \"last_team\"", 30, true);
    const auto two = same.players(2);
    for (ScriptId id : two) ASSERT_TRUE(set_team(same.world, id, "red"));
    same.clock();
    EXPECT_TRUE(bool_result(same.call("rounds", "eliminate", {Value::entity(two[0])})));
    same.clock();
    EXPECT_EQ(same.state(), "playing");
}

TEST(RoundContests, OutOnDeathWithoutHealthKnocksNobodyOut) {
    RoundsWorld w("min_players = 1\nout_on_death = true");
    const auto ids = w.players(1);
    w.clock();
    w.world.events.clear();
    for (int i = 0; i < 5; ++i) w.clock();
    EXPECT_TRUE(w.events("rounds").empty());
    EXPECT_EQ(contestant_status(w.world, ids[0]), ContestStatus::in);
    // Back to waiting: every Contestant goes.
    ASSERT_TRUE(w.call("rounds", "finish", {Value::string("")}));
    for (int i = 0; i < 300 && w.state() != "waiting"; ++i) w.clock();
    EXPECT_EQ(contestant_status(w.world, ids[0]), ContestStatus::in) << "auto start again";
}

// The hand-written reader the settings table replaced, kept to check that both read alike.
RoundsSettings former_rounds_settings(std::span<const Value> settings) {
    RoundsSettings s;
    // The struct it filled began with no durations; it now begins at the declared defaults.
    s.durations.clear();
    s.min_players = std::max<std::int64_t>(int_of(item_at(settings, 0), 2), 1);
    s.phases = list_texts(item_at(settings, 1));
    if (const Value* d = item_at(settings, 2); d && d->as_list()) {
        for (const Value& v : *d->as_list()) s.durations.push_back(number_of(&v).value_or(180));
    }
    s.ended_seconds = number_of(item_at(settings, 3)).value_or(10);
    s.auto_start = bool_of(item_at(settings, 4), true);
    s.end_when = enum_of(item_at(settings, 5)).value_or(0);
    s.out_on_death = bool_of(item_at(settings, 6), false);
    return s;
}

// The table holds the numbers to their declared ranges and gives the declared phases and
// durations for missing lists, where the former reader held the player count only from below,
// took any number (an integer too) for the ended time and found no phases.
TEST(Rounds, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    // "" names the cases of whole lists: with every value missing they differ too.
    testing::expect_readers_agree(rounds_settings_table(), former_rounds_settings,
                                  {"min_players", "phases", "durations", "ended_seconds", ""});
}

}  // namespace
}  // namespace morva::blocks
