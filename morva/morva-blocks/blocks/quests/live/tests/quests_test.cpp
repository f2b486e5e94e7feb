// The quests block: saved quest values read and written, quest flow with its events and
// rewards through the real progression, currency and inventory blocks, daily repeats by the
// clock, tracking, the sync that applies a player's saved keys, and the quest-log action.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/quests/live/quest_keys.h"
#include "morva/morva-blocks/blocks/quests/live/quest_log.h"
#include "morva/morva-blocks/blocks/quests/quests_settings.h"
#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/tests/event_texts.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;
using testing::error_of;
using testing::int_result;

// The hand-written reads the settings table replaced, kept to check that both read alike.
QuestsSettings former_quests_settings(std::span<const Value> settings) {
    return {bool_of(item_at(settings, 0), true), bool_of(item_at(settings, 1), true)};
}

TEST(QuestsSettingsRead, TheTableReadsAsTheFormerReader) {
    testing::expect_readers_agree(quests_settings_table(), former_quests_settings);
}

// Two steps of "wood" then "stone" for `gather`; `hunt` needs `gather`; `daily` repeats daily.
const std::string quest_tables = R"(
[[items]]
id = "torch"
[[quests]]
id = "gather"
xp = 50
currency = 20
items = ["torch"]
[[quests]]
id = "hunt"
requires = ["gather"]
auto_start = false
[[quests]]
id = "daily"
repeat = "daily"
[[quests]]
id = "again"
repeat = "always"
auto_start = false
[[quest_steps]]
quest = "gather"
counter = "wood"
goal = 5
[[quest_steps]]
quest = "gather"
counter = "stone"
goal = 2
[[quest_steps]]
quest = "hunt"
counter = "wolf"
[[quest_steps]]
quest = "daily"
counter = "wood"
goal = 20
[[quest_steps]]
quest = "again"
counter = "coin"
)";

std::string quest_blocks(const std::string& settings = "") {
    std::string text =
        "[blocks.save]\nversion = \"1\"\n[blocks.progression]\nversion = \"1\"\n"
        "[blocks.currency]\nversion = \"1\"\n[blocks.inventory]\nversion = \"1\"\n"
        "[blocks.quests]\nversion = \"1\"\n";
    if (!settings.empty()) text += "[blocks.quests.settings]\n" + settings + "\n";
    return text + quest_tables;
}

struct Game {
    explicit Game(const std::string& settings = "", bool join_now = true)
        : w(quest_blocks(settings)) {
        if (join_now) {
            ann = w.join();
            w.world.events.clear();
        }
    }
    EconomyWorld w;
    ScriptId ann = 0;

    BlockCallResult call(std::string_view function, ValueList more = {}) {
        more.insert(more.begin(), Value::entity(ann));
        return w.call("quests", function, std::move(more));
    }
    std::string state(const char* id) {
        auto answer = call("state", {Value::string(id)});
        return answer && *answer && (*answer)->as_str() ? *(*answer)->as_str() : "?";
    }
    QuestLogState log() { return read_quest_log(w.world, ann).value_or(QuestLogState{}); }
    // Events as "Name id step" texts, then cleared.
    std::vector<std::string> events(const char* block = "quests") {
        std::vector<std::string> out;
        for (const BlockEvent& e : w.events(block)) {
            std::string text = world::testing::event_name(w.world, e);
            for (std::size_t i = 1; i < e.payload.size(); ++i) {
                if (const auto* s = e.payload[i].as_str()) text += " " + *s;
                if (const auto* n = e.payload[i].as_int()) text += " " + std::to_string(*n);
            }
            out.push_back(text);
        }
        w.world.events.clear();
        return out;
    }
    std::int64_t other(const char* block, const char* function, ValueList more = {}) {
        more.insert(more.begin(), Value::entity(ann));
        return int_result(w.call(block, function, more));
    }
    std::optional<Value> key(const std::string& k) { return player_key(w.world, ann, k); }
    void load(morva::saves::SavedKeys keys) {
        PlayerSave save;
        save.keys = std::move(keys);
        ASSERT_TRUE(apply_player_save(w.world, ann, save, std::nullopt, 0));
        w.world.events.clear();
        world::run_block_systems(w.world, 0);
    }
};

using Names = std::vector<std::string>;

TEST(QuestKeys, SavedValuesRead) {
    struct Case {
        const char* value;
        bool read;
        std::optional<std::pair<std::int64_t, std::int64_t>> active;
        std::optional<std::int64_t> day;
    };
    const Case cases[] = {
        {"a:1:2", true, {{1, 2}}, std::nullopt},
        {"a:1:2:30", true, {{1, 2}}, 30},
        {"a:-4:7:12", true, {{0, 7}}, 12},
        {"a:+1:-3", true, {{1, 0}}, std::nullopt},
        {"a:1:2:x", true, {{1, 2}}, std::nullopt},
        {"d:12", true, std::nullopt, 12},
        {"d:-5:extra", true, std::nullopt, -5},
        {"d:99999999999", true, std::nullopt, 2147483647},
        {"a:1", false, std::nullopt, std::nullopt},
        {"x:1", false, std::nullopt, std::nullopt},
        {"d:", false, std::nullopt, std::nullopt},
        {"d:+", false, std::nullopt, std::nullopt},
        {"d:1 ", false, std::nullopt, std::nullopt},
        {"a:9223372036854775808:0", false, std::nullopt, std::nullopt},
        {"A:1:2", false, std::nullopt, std::nullopt},
        {"", false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const SavedQuest saved = read_quest_value("q", c.value);
        EXPECT_EQ(saved.read, c.read) << c.value;
        EXPECT_EQ(saved.done_day, c.day) << c.value;
        ASSERT_EQ(saved.active.has_value(), c.active.has_value()) << c.value;
        if (c.active) {
            EXPECT_EQ(saved.active->step, c.active->first) << c.value;
            EXPECT_EQ(saved.active->count, c.active->second) << c.value;
        }
    }
    EXPECT_EQ(parse_quest_number("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(parse_quest_number("+-1"), std::nullopt);
}

TEST(QuestKeys, LogGivesValues) {
    QuestLogState log;
    log.active = {{"a", 2, 3}, {"b", 0, 1}};
    log.done = {{"b", -4}, {"c", 12}};
    EXPECT_EQ(quest_key_value(log, "a"), "a:2:3");
    EXPECT_EQ(quest_key_value(log, "b"), "a:0:1:-4");
    EXPECT_EQ(quest_key_value(log, "c"), "d:12");
    EXPECT_EQ(quest_key_value(log, "d"), std::nullopt);
}

TEST(QuestFlow, ProgressFinishesStepsAndPaysRewards) {
    Game g;
    // `gather` and `daily` started by themselves at the sync.
    EXPECT_EQ(g.log().active, (std::vector<QuestEntry>{{"gather", 0, 0}, {"daily", 0, 0}}));
    EXPECT_EQ(g.log().tracked, "gather");
    EXPECT_EQ(int_result(g.call("progress", {Value::string("wood"), Value::integer(3)})), 2);
    g.events();
    // 7 on a goal of 5 with 3 done finishes the step; the rest is dropped.
    EXPECT_EQ(int_result(g.call("progress", {Value::string("wood"), Value::integer(7)})), 2);
    EXPECT_EQ(g.log().active, (std::vector<QuestEntry>{{"gather", 1, 0}, {"daily", 0, 10}}));
    EXPECT_EQ(g.events(), (Names{"Changed", "StepDone gather 1"}));
    EXPECT_EQ(int_result(g.call("progress", {Value::string("stone"), Value::integer(0)})), 0);
    EXPECT_EQ(int_result(g.call("progress", {Value::string("clay"), Value::integer(4)})), 0);
    EXPECT_EQ(g.events(), Names{});
    EXPECT_EQ(int_result(g.call("progress", {Value::string("stone"), Value::integer(2)})), 1);
    EXPECT_EQ(g.events(), (Names{"Changed", "StepDone gather 2", "Changed", "Completed gather"}));
    EXPECT_EQ(g.state("gather"), "done");
    EXPECT_EQ(g.state("hunt"), "available");
    EXPECT_EQ(g.other("progression", "xp"), 50);
    EXPECT_EQ(g.other("currency", "balance"), 20);
    EXPECT_EQ(g.other("inventory", "count", {Value::string("torch")}), 1);
    EXPECT_EQ(g.log().tracked, "daily");
}

TEST(QuestFlow, RewardsAndErrors) {
    Game g;
    auto texts = g.w.call("quests", "rewards", {Value::string("gather")});
    ASSERT_TRUE(texts && *texts);
    EXPECT_EQ(**texts, Value::list({Value::string("xp:50"), Value::string("coin:20"),
                                    Value::string("torch:1")}));
    Game off("pay_rewards = false");
    auto none = off.w.call("quests", "rewards", {Value::string("gather")});
    EXPECT_EQ(**none, Value::list({}));
    EXPECT_TRUE(bool_result(off.call("complete", {Value::string("gather")})));
    EXPECT_EQ(off.other("currency", "balance"), 0);

    EXPECT_EQ(error_of(g.call("state", {Value::string("nope")})),
              "no quest \"nope\" in [[quests]]");
    EXPECT_EQ(
        error_of(g.w.call("quests", "start", {testing::no_entity(), Value::string("gather")})),
        "argument 0: expected a player entity");
    EXPECT_EQ(error_of(g.w.call("quests", "state", {Value::entity(9999), Value::string("nope")})),
              "entity 9999 is not a player");
    EXPECT_EQ(error_of(g.w.call("quests", "rewards", {Value::string("nope")})),
              "no quest \"nope\" in [[quests]]");
    EXPECT_EQ(error_of(g.call("track", {Value::string("nope")})),
              "no quest \"nope\" in [[quests]]");
    // `complete` of a quest that is not active changes nothing.
    EXPECT_FALSE(bool_result(g.call("complete", {Value::string("hunt")})));
    EXPECT_EQ(g.events(), Names{});
    EXPECT_EQ(g.state("hunt"), "locked");
    EXPECT_FALSE(bool_result(g.call("start", {Value::string("hunt")})));
}

TEST(QuestFlow, DailyAndAlwaysRepeats) {
    Game g;
    (void)g.w.call("quests", "setClock", {Value::integer(86399)});
    EXPECT_EQ(int_result(g.w.call("quests", "day", {})), 0);
    EXPECT_EQ(int_result(g.call("progress", {Value::string("wood"), Value::integer(20)})), 2);
    EXPECT_EQ(g.state("daily"), "done");
    g.events();
    (void)g.w.call("quests", "setClock", {Value::integer(86400)});
    EXPECT_EQ(int_result(g.w.call("quests", "day", {})), 1);
    // The new day starts the daily quest again by itself.
    EXPECT_EQ(g.events(), (Names{"Changed", "Started daily"}));
    (void)g.w.call("quests", "setClock", {Value::integer(86400 * 2 - 1)});
    EXPECT_EQ(g.events(), Names{});

    EXPECT_TRUE(bool_result(g.call("start", {Value::string("again")})));
    EXPECT_TRUE(bool_result(g.call("complete", {Value::string("again")})));
    EXPECT_EQ(g.state("again"), "available");
    EXPECT_TRUE(bool_result(g.call("start", {Value::string("again")})));
}

TEST(QuestFlow, TrackAndAbandon) {
    Game g;
    EXPECT_TRUE(bool_result(g.call("track", {Value::string("")})));
    EXPECT_EQ(g.log().tracked, "");
    EXPECT_FALSE(bool_result(g.call("track", {Value::string("hunt")})));
    g.events();
    // Abandoning a quest that is not active still points `tracked` at the first one.
    EXPECT_FALSE(bool_result(g.call("abandon", {Value::string("hunt")})));
    EXPECT_EQ(g.log().tracked, "gather");
    EXPECT_EQ(g.events(), (Names{"Changed"}));
    EXPECT_TRUE(bool_result(g.call("track", {Value::string("daily")})));
    EXPECT_TRUE(bool_result(g.call("abandon", {Value::string("daily")})));
    EXPECT_EQ(g.events(), (Names{"Changed", "Changed", "Abandoned daily"}));
    EXPECT_EQ(g.log().tracked, "gather");
    EXPECT_EQ(g.state("daily"), "available");
    (void)g.w.call("quests", "openLog", {Value::entity(g.ann)});
    EXPECT_EQ(g.events(), (Names{"LogRequested"}));
}

TEST(QuestSync, SavedKeysApplied) {
    struct Case {
        const char* name;
        morva::saves::SavedKeys keys;
        std::vector<QuestEntry> active;
        std::vector<DoneEntry> done;
        // The gather key after the sync.
        std::optional<Value> gather_key;
    };
    const Case cases[] = {
        {"done never repeats",
         {{"quest.gather", Value::string("d:12")}},
         {{"daily", 0, 0}},
         {{"gather", 12}},
         Value::string("d:12")},
        {"step past the steps",
         {{"quest.gather", Value::string("a:2:3")}},
         {{"daily", 0, 0}, {"gather", 0, 0}},
         {},
         Value::string("a:0:0")},
        {"negative step",
         {{"quest.gather", Value::string("a:-4:7:12")}},
         {{"daily", 0, 0}, {"gather", 0, 7}},
         {{"gather", 12}},
         Value::string("a:0:7:12")},
        // Values that do not read stay as they are, their quest out of the log.
        {"too few parts",
         {{"quest.gather", Value::string("a:1")}},
         {{"daily", 0, 0}},
         {},
         Value::string("a:1")},
        {"unknown kind",
         {{"quest.gather", Value::string("x:1")}},
         {{"daily", 0, 0}},
         {},
         Value::string("x:1")},
    };
    for (const Case& c : cases) {
        Game g("", false);
        g.ann = g.w.join();
        // The join's sync started gather and daily; the load's sync applies the keys over them.
        g.load(c.keys);
        EXPECT_EQ(g.log().active, c.active) << c.name;
        EXPECT_EQ(g.log().done, c.done) << c.name;
        EXPECT_EQ(g.key("quest.gather"), c.gather_key) << c.name;
        EXPECT_EQ(g.key("quest.daily"), Value::string("a:0:0")) << c.name;
    }
}

TEST(QuestSync, UnreadValueKeptUntilTheQuestChanges) {
    Game g;
    g.load({{"quest.gather", Value::integer(5)}, {"quest.hunt", Value::string("zz")}});
    // A number is no value: this visit's progress on gather stands and is written.
    EXPECT_EQ(g.key("quest.gather"), Value::string("a:0:0"));
    EXPECT_EQ(g.key("quest.hunt"), Value::string("zz"));
    EXPECT_EQ(g.state("hunt"), "locked");
    (void)g.call("progress", {Value::string("wood"), Value::integer(1)});
    EXPECT_EQ(g.key("quest.hunt"), Value::string("zz"));
    EXPECT_TRUE(bool_result(g.call("complete", {Value::string("gather")})));
    EXPECT_TRUE(bool_result(g.call("start", {Value::string("hunt")})));
    EXPECT_EQ(g.key("quest.hunt"), Value::string("a:0:0"));
    EXPECT_TRUE(bool_result(g.call("abandon", {Value::string("hunt")})));
    EXPECT_EQ(g.key("quest.hunt"), std::nullopt);
}

TEST(QuestSync, ProgressBeforeTheSaveAndPending) {
    Game g("", false);
    g.ann = g.w.join();
    (void)g.call("progress", {Value::string("wood"), Value::integer(2)});
    EXPECT_EQ(g.key("quest.gather"), std::nullopt);
    g.load({{"quest.daily", Value::string("d:0")}});
    // Gather has no key: this visit's progress stays and is written; daily takes the save.
    EXPECT_EQ(g.log().active, (std::vector<QuestEntry>{{"gather", 0, 2}}));
    EXPECT_EQ(g.key("quest.gather"), Value::string("a:0:2"));
    EXPECT_EQ(g.state("daily"), "done");

    // A pending save starts nothing until it loads.
    Game p("", false);
    auto joined = world::join_player_entity(p.w.world, "bo");
    ASSERT_TRUE(joined);
    p.ann = joined->second;
    set_save_pending(p.w.world, p.ann, true);
    world::run_block_systems(p.w.world, 0);
    world::run_block_systems(p.w.world, 0);
    EXPECT_TRUE(p.log().active.empty());
    set_save_pending(p.w.world, p.ann, false);
    p.load({});
    EXPECT_EQ(p.log().active.size(), 2u);
}

TEST(QuestSync, RefusedKeyWrittenAtTheNextChange) {
    Game g;
    g.load({});
    // A filler that leaves no room for a longer value.
    const std::size_t cost = save_store(g.w.world)->players.at(g.ann).cost();
    const std::size_t room = player_key_budget - cost - std::string("filler").size() -
                             saved_value_size(Value::string(""));
    ASSERT_TRUE(set_player_key(g.w.world, g.ann, "filler", Value::string(std::string(room, 'x'))));
    (void)take_save_notices(g.w.world);
    (void)g.call("progress", {Value::string("wood"), Value::integer(12)});
    EXPECT_EQ(g.key("quest.gather"), Value::string("a:1:0"));
    EXPECT_EQ(g.key("quest.daily"), Value::string("a:0:0"));
    EXPECT_FALSE(take_save_notices(g.w.world).empty());
    ASSERT_TRUE(set_player_key(g.w.world, g.ann, "filler", std::nullopt));
    (void)g.call("progress", {Value::string("wood"), Value::integer(1)});
    EXPECT_EQ(g.key("quest.daily"), Value::string("a:0:13"));
}

// A call writes the save keys of the quests it changed and no other: a key of a quest it left as
// it was stays as the store holds it, so that a call over a long log costs what it changes. A
// key the store refused is written again at the next write of the log, whatever it changes.
TEST(QuestSync, ACallWritesTheKeysOfTheQuestsItChanged) {
    Game g;
    g.load({});
    ASSERT_EQ(g.key("quest.daily"), Value::string("a:0:0"));
    ASSERT_TRUE(set_player_key(g.w.world, g.ann, "quest.daily", Value::string("a:0:7")));
    EXPECT_TRUE(bool_result(g.call("start", {Value::string("again")})));
    EXPECT_EQ(g.key("quest.again"), Value::string("a:0:0"));
    EXPECT_TRUE(bool_result(g.call("complete", {Value::string("again")})));
    EXPECT_EQ(g.key("quest.again"), Value::string("d:0"));
    EXPECT_EQ(g.key("quest.daily"), Value::string("a:0:7"));
    // Progress writes the quests it moved.
    (void)g.call("progress", {Value::string("wood"), Value::integer(1)});
    EXPECT_EQ(g.key("quest.daily"), Value::string("a:0:1"));
    EXPECT_EQ(g.key("quest.gather"), Value::string("a:0:1"));

    // A filler that leaves no room for a longer value: the next progress's keys are refused.
    const std::size_t cost = save_store(g.w.world)->players.at(g.ann).cost();
    const std::size_t room = player_key_budget - cost - std::string("filler").size() -
                             saved_value_size(Value::string(""));
    ASSERT_TRUE(set_player_key(g.w.world, g.ann, "filler", Value::string(std::string(room, 'x'))));
    (void)take_save_notices(g.w.world);
    (void)g.call("progress", {Value::string("wood"), Value::integer(11)});
    EXPECT_EQ(g.key("quest.daily"), Value::string("a:0:1"));
    ASSERT_TRUE(set_player_key(g.w.world, g.ann, "filler", std::nullopt));
    // Tracking changes no key of its own, and writes the refused ones.
    EXPECT_TRUE(bool_result(g.call("track", {Value::string("daily")})));
    EXPECT_EQ(g.key("quest.daily"), Value::string("a:0:12"));
}

TEST(QuestSync, ActionAndLeaving) {
    for (const bool ui : {true, false}) {
        Game g(ui ? "" : "ui = false");
        std::vector<dravo::package::ActionDef> actions;
        quest_action_items(g.w.world, actions);
        ASSERT_EQ(actions.size(), ui ? 1u : 0u);
        EXPECT_EQ(bool_result(g.w.call("quests", "ui", {})), ui);
        if (!ui) continue;
        EXPECT_EQ(actions[0].label, "Quests");
        EXPECT_EQ(actions[0].priority, 6);
        quest_action_items(g.w.world, actions);
        EXPECT_EQ(actions.size(), 1u);
    }
    Game g;
    g.load({});
    quest_on_player_left(g.w.world, g.ann);
    const QuestPlayers* players = g.w.world.store.resource<QuestPlayers>();
    ASSERT_TRUE(players);
    EXPECT_FALSE(players->applied.contains(g.ann));
    EXPECT_FALSE(players->handled.contains(g.ann));
}

// A made settings struct is the block's settings as declared: every member initialiser is its
// field's default, so code that starts from `QuestsSettings{}` reads what a game that sets nothing
// gets.
TEST(MadeSettings, Quests) { EXPECT_EQ(QuestsSettings{}, quests_settings_table().defaults()); }

}  // namespace
}  // namespace morva::blocks
