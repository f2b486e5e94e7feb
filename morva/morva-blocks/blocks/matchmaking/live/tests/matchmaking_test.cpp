// The matchmaking block: the queue's refusals and pruning, the countdown and its cancel, and
// matches dealt onto teams with parties kept together.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/matchmaking/matchmaking_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-world/players/seats.h"
#include "morva/morva-world/players/spectating.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;
using testing::int_result;

struct QueueWorld : EconomyWorld {
    explicit QueueWorld(const std::string& settings)
        : EconomyWorld("[blocks.matchmaking]\nversion = \"1\"\n[blocks.matchmaking.settings]\n" +
                       settings + "\n") {}
    void tick() { world::run_block_systems(world, 1); }
    bool join_queue(ScriptId id) {
        return bool_result(call("matchmaking", "join", {Value::entity(id)}));
    }
    std::vector<ScriptId> players(int n) {
        std::vector<ScriptId> ids;
        for (int i = 0; i < n; ++i) {
            const std::string name = "p" + std::to_string(i);
            ids.push_back(join({static_cast<float>(3 * i), 0.91f, 0}, name.c_str()));
        }
        return ids;
    }
};

ValueList entity_list(std::span<const ScriptId> ids) {
    ValueList out;
    for (ScriptId id : ids) out.push_back(Value::entity(id));
    return out;
}

TEST(Matchmaking, QueueRefusals) {
    QueueWorld w("size = 2");
    const auto ids = w.players(2);
    const ScriptId wall = w.part({20, 0, 0}, {1, 1, 1});
    ASSERT_TRUE(world::set_spectating(w.world, ids[1], true));
    EXPECT_TRUE(w.join_queue(ids[0]));
    EXPECT_FALSE(w.join_queue(ids[0]));
    EXPECT_FALSE(w.join_queue(ids[1]));
    EXPECT_FALSE(w.join_queue(wall));
    EXPECT_FALSE(bool_result(w.call("matchmaking", "join", {testing::no_entity()})));
    auto q = w.call("matchmaking", "queued", {});
    ASSERT_TRUE(q && *q);
    EXPECT_EQ(**q, Value::list(entity_list(std::vector<ScriptId>{ids[0]})));
    EXPECT_FALSE(bool_result(w.call("matchmaking", "leave", {Value::entity(ids[1])})));
    EXPECT_TRUE(bool_result(w.call("matchmaking", "leave", {Value::entity(ids[0])})));
}

TEST(Matchmaking, CountdownMatchAndCancel) {
    QueueWorld w("size = 2\ncountdown = 5");
    const auto ids = w.players(3);
    EXPECT_TRUE(w.join_queue(ids[0]));
    EXPECT_TRUE(w.join_queue(ids[1]));
    w.world.events.clear();
    w.tick();
    ASSERT_EQ(w.event_names("matchmaking"), std::vector<std::string>{"Countdown"});
    EXPECT_EQ(w.events("matchmaking")[0].payload, ValueList{Value::integer(5)});
    EXPECT_EQ(int_result(w.call("matchmaking", "secondsLeft", {})), 5);
    w.world.events.clear();
    int ticks = 0;
    while (w.events("matchmaking").empty() && ticks < 1000) {
        w.tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 150);
    ASSERT_EQ(w.event_names("matchmaking"), std::vector<std::string>{"Match"});
    EXPECT_EQ(w.events("matchmaking")[0].payload,
              (ValueList{Value::list(entity_list(std::vector<ScriptId>{ids[0], ids[1]})),
                         Value::list({Value::string(""), Value::string("")})}));

    // A player leaving the server during a countdown cancels it on the next tick.
    EXPECT_TRUE(w.join_queue(ids[2]));
    EXPECT_TRUE(w.join_queue(ids[0]));
    w.tick();
    world::leave_player(w.world, world::is_player(w.world, ids[2]).second);
    w.world.events.clear();
    w.tick();
    EXPECT_EQ(w.event_names("matchmaking"), std::vector<std::string>{"Cancelled"});
    EXPECT_EQ(int_result(w.call("matchmaking", "secondsLeft", {})), 0);
}

TEST(Matchmaking, ZeroCountdownAndPartiesOnTeams) {
    QueueWorld w("size = 4\ncountdown = 0\nteams = [\"red\", \"blue\"]");
    const auto ids = w.players(5);
    world::set_player_party(w.world, ids[0], 4);
    world::set_player_party(w.world, ids[3], 4);
    for (ScriptId id : ids) EXPECT_TRUE(w.join_queue(id));
    w.world.events.clear();
    w.tick();
    ASSERT_EQ(w.event_names("matchmaking"), (std::vector<std::string>{"Countdown", "Match"}));
    EXPECT_EQ(w.events("matchmaking")[0].payload, ValueList{Value::integer(0)});
    EXPECT_EQ(
        w.events("matchmaking")[1].payload,
        (ValueList{Value::list(entity_list(std::vector<ScriptId>(ids.begin(), ids.begin() + 4))),
                   Value::list({Value::string("red"), Value::string("blue"), Value::string("blue"),
                                Value::string("red")})}));
    auto q = w.call("matchmaking", "queued", {});
    ASSERT_TRUE(q && *q);
    EXPECT_EQ(**q, Value::list(entity_list(std::vector<ScriptId>{ids[4]})));
}

// The hand-written reader the settings table replaced, kept to check that both read alike.
MatchmakingSettings former_matchmaking_settings(std::span<const Value> settings) {
    MatchmakingSettings s;
    s.size = std::max<std::int64_t>(int_of(item_at(settings, 0), 2), 1);
    s.teams = list_texts(item_at(settings, 1));
    s.countdown = number_of(item_at(settings, 2)).value_or(5);
    return s;
}

// The table holds the size and the countdown to their declared ranges, where the former reader
// held the size only from below and took any number (an integer too) for the countdown.
TEST(Matchmaking, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    testing::expect_readers_agree(matchmaking_settings_table(), former_matchmaking_settings,
                                  {"size", "countdown"});
}

}  // namespace
}  // namespace morva::blocks
