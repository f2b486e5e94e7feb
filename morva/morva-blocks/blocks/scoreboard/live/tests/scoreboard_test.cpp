// The scoreboard block: kills and deaths from `record`, points, the win edge, the ranking, the
// reset, and `Changed` only for counts that changed.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/scoreboard/scoreboard_settings.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/tests/event_texts.h"

namespace morva::blocks {
namespace {

using testing::EconomyWorld;
using testing::error_of;
using testing::int_result;

std::string scoreboard(const std::string& settings = "") {
    std::string text = "[blocks.scoreboard]\nversion = \"1\"\n";
    if (!settings.empty()) text += "[blocks.scoreboard.settings]\n" + settings + "\n";
    return text;
}

struct Board {
    explicit Board(const std::string& settings = "") : w(scoreboard(settings)) {}
    EconomyWorld w;
    ScriptId join(const char* name) { return w.join({0, 0.91f, 0}, name); }
    ValueList score(ScriptId id) { return w.values(id, "Score"); }
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const BlockEvent& e : std::exchange(w.world.events, {})) {
            if (world::testing::of_block(w.world, e, "scoreboard"))
                out.push_back(world::testing::event_name(w.world, e) + " " +
                              std::to_string(*e.payload[0].as_entity()->id));
        }
        return out;
    }
    std::int64_t add(ScriptId id, std::int64_t n) {
        return int_result(w.call("scoreboard", "add", {Value::entity(id), Value::integer(n)}));
    }
};

ValueList counts(std::int64_t k, std::int64_t d, std::int64_t s) {
    return {Value::integer(k), Value::integer(d), Value::integer(s)};
}

TEST(Scoreboard, KillsAndDeaths) {
    Board b("death_points = -2");
    const ScriptId a = b.join("a"), v = b.join("v");
    b.w.world.events.clear();
    (void)b.w.call("scoreboard", "record", {Value::entity(a), Value::entity(v)});
    EXPECT_EQ(b.score(a), counts(1, 0, 1));
    EXPECT_EQ(b.score(v), counts(0, 1, -2));
    EXPECT_EQ(b.events(), (std::vector<std::string>{"Changed " + std::to_string(v),
                                                    "Changed " + std::to_string(a)}));
    (void)b.w.call("scoreboard", "record", {Value::entity(a), Value::entity(a)});
    EXPECT_EQ(b.score(a), counts(1, 1, -1));
    (void)b.w.call("scoreboard", "record", {Value::entity(std::nullopt), Value::entity(v)});
    (void)b.w.call("scoreboard", "record", {Value::entity(a), Value::entity(std::nullopt)});
    EXPECT_EQ(b.score(v), counts(0, 2, -4));
    EXPECT_EQ(b.score(a), counts(2, 1, 0));
}

TEST(Scoreboard, PointsAndTheWinEdge) {
    Board b("score_to_win = 10");
    const ScriptId a = b.join("a");
    const ScriptId part = b.w.ground();
    b.w.world.events.clear();
    EXPECT_EQ(b.add(a, 9), 9);
    EXPECT_EQ(b.add(a, 1), 10);
    const std::string id = std::to_string(a);
    EXPECT_EQ(b.events(),
              (std::vector<std::string>{"Changed " + id, "Changed " + id, "Won " + id}));
    EXPECT_EQ(b.add(a, 5), 15);
    EXPECT_EQ(b.add(a, 0), 15);  // nothing changed: no `Changed`
    EXPECT_EQ(b.events(), (std::vector<std::string>{"Changed " + id}));
    (void)b.w.call("scoreboard", "reset", {});
    EXPECT_EQ(b.add(a, 10), 10);
    EXPECT_EQ(b.events(),
              (std::vector<std::string>{"Changed " + id, "Changed " + id, "Won " + id}));
    EXPECT_EQ(b.add(a, 2000000), 1000000);
    EXPECT_EQ(b.add(part, 3), 0);
    EXPECT_EQ(
        error_of(b.w.call("scoreboard", "add", {Value::entity(std::nullopt), Value::integer(1)})),
        "argument 0: expected a player");
}

TEST(Scoreboard, TopAndReset) {
    Board b;
    const ScriptId p1 = b.join("p1"), p2 = b.join("p2"), p3 = b.join("p3"), p4 = b.join("p4");
    b.w.world.events.clear();
    b.add(p1, 5);
    b.add(p2, 5);
    b.add(p3, 7);
    b.add(p4, 2);
    (void)b.w.call("scoreboard", "record", {Value::entity(p2), Value::entity(std::nullopt)});
    (void)b.w.call("scoreboard", "add",
                   {Value::entity(p2), Value::integer(-1)});  // p2: 5 with 1 kill
    (void)b.w.call("scoreboard", "record", {Value::entity(p1), Value::entity(std::nullopt)});
    (void)b.w.call("scoreboard", "record", {Value::entity(p1), Value::entity(std::nullopt)});
    (void)b.w.call("scoreboard", "add", {Value::entity(p1), Value::integer(-2)});  // p1: 5 with 2
    const auto top = b.w.call("scoreboard", "top", {Value::integer(3)}).value();
    EXPECT_EQ(*top, Value::list({Value::entity(p3), Value::entity(p1), Value::entity(p2)}));
    EXPECT_EQ(b.w.call("scoreboard", "top", {Value::integer(0)}).value(), Value::list({}));
    b.events();
    b.add(p4, -2);
    b.events();
    (void)b.w.call("scoreboard", "reset", {});
    EXPECT_EQ(b.events().size(), 3u);  // p4's counts were all 0 already
}

// The hand-written reader the settings table replaced, kept to check that both read alike.
ScoreboardSettings former_scoreboard_settings(std::span<const Value> settings) {
    const Value* target = item_at(settings, 2);
    return {int_of(item_at(settings, 0), 1), int_of(item_at(settings, 1), 0),
            target && target->as_int() ? *target->as_int() : 0};
}

// The table holds the points and the target to their declared ranges, where the former reader
// took any integer.
TEST(Scoreboard, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    testing::expect_readers_agree(scoreboard_settings_table(), former_scoreboard_settings,
                                  {"kill_points", "death_points", "score_to_win"});
}

// A made settings struct is the block's settings as declared: every member initialiser is its
// field's default, so code that starts from `ScoreboardSettings{}` reads what a game that sets
// nothing gets.
TEST(MadeSettings, Scoreboard) {
    EXPECT_EQ(ScoreboardSettings{}, scoreboard_settings_table().defaults());
}

}  // namespace
}  // namespace morva::blocks
