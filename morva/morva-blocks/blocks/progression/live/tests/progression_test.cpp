// The progression block: the XP curves, levels and unlocks, stats and perk offers, the restore
// of saved progression (with progress made before the save loaded) and the save mirror.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/progression/live/progress_record.h"
#include "morva/morva-blocks/blocks/progression/live/progress_save.h"
#include "morva/morva-blocks/blocks/progression/progression_settings.h"
#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/runtime/progression_reads.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/tests/event_texts.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;
using testing::error_of;
using testing::int_result;

// The hand-written reader the settings table replaced, kept to check that both read alike. The
// curve and the unlock pairs are derived from the table's members after a read, so this gives
// the members: the curve's variant name (an index past the variants, quadratic to both
// readers, as no name) and the two unlock lists.
ProgressionSettings former_progression_settings(std::span<const Value> settings) {
    ProgressionSettings out;
    // Settings are found by position, so these indexes must follow the order in which the settings
    // are declared.
    out.max_level = std::max<std::int64_t>(int_of(item_at(settings, 0), 50), 1);
    const auto curve = enum_of(item_at(settings, 1));
    out.curve_name = !curve        ? "quadratic"
                     : *curve == 0 ? "linear"
                     : *curve == 1 ? "quadratic"
                     : *curve == 2 ? "table"
                                   : "";
    out.base_xp = std::max<std::int64_t>(int_of(item_at(settings, 2), 100), 1);
    out.table = ints_of_list(item_at(settings, 3));
    out.stats = list_text_items(item_at(settings, 4));
    out.points_per_level = int_of(item_at(settings, 5), 1);
    out.unlocks = list_text_items(item_at(settings, 6));
    out.unlock_levels = ints_of_list(item_at(settings, 7));
    out.level_choice = bool_of(item_at(settings, 8), false);
    out.ui = bool_of(item_at(settings, 9), true);
    return out;
}

// The table holds the most level, the base XP and the points per level to their declared
// ranges, where the former reader held the first two only from below and the points not at
// all; and it keeps a text given for the curve as that name, which reads as quadratic like
// any name but "linear" and "table", as the former reader read it.
TEST(ProgressionSettingsRead, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    testing::expect_readers_agree(progression_settings_table(), former_progression_settings,
                                  {"max_level", "curve", "base_xp", "points_per_level"});
}

// Text in the last argument follows the settings table, so it has to open with a table header of
// its own or its lines would be read as progression settings.
std::string progression_blocks(const std::string& settings = "", const std::string& more = "") {
    std::string text = "[blocks.save]\nversion = \"1\"\n[blocks.progression]\nversion = \"1\"\n";
    if (!settings.empty()) text += "[blocks.progression.settings]\n" + settings + "\n";
    return text + more;
}

// Three perks are exactly one full deal, so a first offer must hold all of them in some order.
// After one pick two are left, just enough for another deal, and after two picks a new pick
// lapses.
const std::string three_perks =
    "[[perks]]\nid = \"tough\"\n[[perks]]\nid = \"quick\"\n[[perks]]\nid = \"lucky\"\n";

// One joined player in a world built from the given blocks, with shorthands that act on that
// player and read back the record, the events and the save keys.
struct Game {
    explicit Game(const std::string& blocks) : w(blocks) {
        ann = w.join();
        // Joining may queue events of its own; dropping them leaves the first check with what the
        // test itself caused.
        w.world.events.clear();
    }
    EconomyWorld w;
    ScriptId ann = 0;

    // Puts the player in front of the arguments. Tests that need another entity, or none, in that
    // place go through the world's own call instead.
    BlockCallResult call(std::string_view function, ValueList more = {}) {
        more.insert(more.begin(), Value::entity(ann));
        return w.call("progression", function, std::move(more));
    }
    ProgressRecord record() {
        return read_progress(w.world, ann, world_progression_settings(w.world).stats.size())
            .value();
    }
    // Gives each event as its name plus the second payload item, such as "LeveledUp 2", and
    // empties the queue. Two checks in a row therefore see separate batches.
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const BlockEvent& e : w.events("progression")) {
            std::string text = world::testing::event_name(w.world, e);
            if (e.payload.size() > 1) {
                if (const auto* i = e.payload[1].as_int()) text += " " + std::to_string(*i);
                if (const auto* s = e.payload[1].as_str()) text += " " + *s;
            }
            out.push_back(text);
        }
        w.world.events.clear();
        return out;
    }
    // Reads the save and not the component, which is how the tests tell mirrored progress from
    // live progress.
    std::optional<Value> key(const std::string& k) { return player_key(w.world, ann, k); }
};

TEST(Progression, XpForPerCurve) {
    struct Case {
        std::string settings;
        std::int64_t level;
        std::int64_t xp;
    };
    // The level given is the one to reach, so the cost is that of the step below it: level 5 on
    // the default curve is 4^1.5 x 100 = 800, and on the linear one 4 x 100 = 400. With base 7,
    // level 4 is 5.196 x 7 = 36.4, rounded to 36.
    const Case cases[] = {
        {"", 1, 0},
        {"", 2, 100},
        {"", 3, 283},
        {"", 5, 800},
        {"curve = \"linear\"", 5, 400},
        {"curve = \"table\"\ntable = [50, 80]", 2, 50},
        {"curve = \"table\"\ntable = [50, 80]", 3, 80},
        {"curve = \"table\"\ntable = [50, 80]", 10, 80},
        // An empty table falls back to the quadratic curve when the settings load.
        {"curve = \"table\"\nbase_xp = 7", 4, 36},
        {"base_xp = 3", 3, 8},
    };
    for (const Case& c : cases) {
        EconomyWorld w(progression_blocks(c.settings));
        const auto got = int_result(w.call("progression", "xpFor", {Value::integer(c.level)}));
        EXPECT_EQ(got, c.xp) << c.settings << " " << c.level;
    }
    // The table curve when its settings were never checked, and past the top of the range.
    ProgressionSettings raw;
    // A settings struct built by hand skips the load, which is the way to reach the empty-table
    // branch; there the cost is the plain base XP.
    raw.curve = XpCurve::table;
    raw.base_xp = 7;
    EXPECT_EQ(step_cost(raw, 3), 7);
    raw.table = {5, 2000000000000};
    // Level 9 lies past a table of two, so the last entry is used and then cut from 2 x 10^12 to
    // the limit.
    EXPECT_EQ(step_cost(raw, 9), xp_limit);
    raw.curve = XpCurve::quadratic;
    raw.base_xp = 1000000000000;
    // 4^1.5 is 8, so the curve asks for 8 x 10^12 and the limit applies.
    EXPECT_EQ(step_cost(raw, 4), xp_limit);
}

TEST(Progression, SaturatingWholeNumbers) {
    EXPECT_EQ(saturating_int(std::nan("")), 0);
    EXPECT_EQ(saturating_int(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(saturating_int(-1e300), std::numeric_limits<std::int64_t>::min());
    // The cast cuts towards zero; rounding down would have given -3.
    EXPECT_EQ(saturating_int(-2.7), -2);
}

TEST(Progression, AddXpGainsLevelsAndCarriesTheRest) {
    Game g(progression_blocks());
    EXPECT_EQ(int_result(g.call("addXp", {Value::integer(100)})), 1);
    EXPECT_EQ(g.record().level, 2);
    EXPECT_EQ(g.record().xp, 0);
    // The step from level 2 costs 283, so 382 XP pays for it and leaves 99.
    EXPECT_EQ(int_result(g.call("addXp", {Value::integer(382)})), 1);
    EXPECT_EQ(g.record().level, 3);
    EXPECT_EQ(g.record().xp, 99);
    EXPECT_EQ(g.record().points, 2);
    // Item 2 of the component is the derived cost of the next step, here 519.6 rounded up.
    EXPECT_EQ(g.w.values(g.ann, "Progress").at(2), Value::integer(520));  // 100 x 3^1.5
    EXPECT_EQ(g.events(),
              (std::vector<std::string>{"Changed", "LeveledUp 2", "Changed", "LeveledUp 3"}));
    // A grant of zero leaves the record equal to the one read, so the commit step writes nothing
    // and no event is queued.
    EXPECT_EQ(int_result(g.call("addXp", {Value::integer(0)})), 0);
    EXPECT_TRUE(g.events().empty());
    EXPECT_EQ(error_of(g.call("addXp", {Value::integer(-5)})), "addXp: XP can't be negative (-5)");
}

TEST(Progression, OneGrantPassesSeveralStepsAndGrantsUnlocks) {
    Game g(progression_blocks(
        "curve = \"linear\"\nunlocks = [\"double_jump\", \"forest\"]\nunlock_levels = [5, 10]"));
    // The four steps cost 100, 200, 300 and 400, which uses up the grant exactly: a step is taken
    // when the XP equals its cost, not only when it exceeds it.
    EXPECT_EQ(int_result(g.call("addXp", {Value::integer(1000)})), 4);
    EXPECT_EQ(g.record().level, 5);
    EXPECT_EQ(g.record().xp, 0);
    // However many levels a grant passes, there is one change event, then the levels from lowest
    // to highest, then the unlocks.
    EXPECT_EQ(g.events(),
              (std::vector<std::string>{"Changed", "LeveledUp 2", "LeveledUp 3", "LeveledUp 4",
                                        "LeveledUp 5", "Unlocked double_jump"}));
    // Setting a level grants the unlocks it lacks but announces no level-ups.
    EXPECT_TRUE(bool_result(g.call("setLevel", {Value::integer(10)})));
    EXPECT_EQ(g.events(), (std::vector<std::string>{"Changed", "Unlocked forest"}));
    // Going down takes no unlock back. The points stay at the 4 earned by XP, so the levels that
    // were set directly brought none.
    EXPECT_TRUE(bool_result(g.call("setLevel", {Value::integer(1)})));
    EXPECT_EQ(g.record().unlocked, (std::vector<std::string>{"double_jump", "forest"}));
    EXPECT_EQ(g.record().points, 4);
}

TEST(Progression, TheTopLevelHoldsNoXp) {
    Game g(progression_blocks("max_level = 3\ncurve = \"linear\""));
    // Reaching level 3 takes 100 + 200 XP; the other 9700 are dropped.
    EXPECT_EQ(int_result(g.call("addXp", {Value::integer(10000)})), 2);
    EXPECT_EQ(g.record().level, 3);
    EXPECT_EQ(g.record().xp, 0);
    EXPECT_EQ(g.w.values(g.ann, "Progress").at(2), Value::integer(0));
    EXPECT_EQ(int_result(g.call("addXp", {Value::integer(50)})), 0);
    EXPECT_EQ(g.record().xp, 0);
    EXPECT_TRUE(bool_result(g.call("setLevel", {Value::integer(2)})));
    // Below the top again, the next step has a cost once more: level 2 x 100.
    EXPECT_EQ(g.w.values(g.ann, "Progress").at(2), Value::integer(200));
}

TEST(Progression, UnlocksAndRefusals) {
    Game g(progression_blocks("unlocks = [\"forest\"]\nunlock_levels = [5]"));
    EXPECT_TRUE(bool_result(g.call("unlock", {Value::string("cave")})));
    // Unlocking an id already held answers false and queues nothing, so the events below come from
    // the first call alone.
    EXPECT_FALSE(bool_result(g.call("unlock", {Value::string("cave")})));
    EXPECT_EQ(g.events(), (std::vector<std::string>{"Changed", "Unlocked cave"}));
    EXPECT_EQ(error_of(g.call("unlock", {Value::string("Golden_Axe")})),
              "\"Golden_Axe\" is not an id ([a-z0-9_], 1 to 32 bytes)");
    EXPECT_TRUE(bool_result(g.call("unlocked", {Value::string("cave")})));
    EXPECT_FALSE(bool_result(g.call("unlocked", {Value::string("forest")})));

    EXPECT_EQ(unlock_refusal(g.w.world, g.ann, ""), std::nullopt);
    EXPECT_EQ(unlock_refusal(g.w.world, g.ann, "cave"), std::nullopt);
    // No level is tied to this id, so the refusal cannot name one; the next id has a level in the
    // settings and the player is still below it.
    EXPECT_EQ(unlock_refusal(g.w.world, g.ann, "boat"), "Locked");
    EXPECT_EQ(unlock_refusal(g.w.world, g.ann, "forest"), "Reach level 5");
    // At the level without the unlock, reaching it again does not help.
    ProgressRecord at_five = g.record();
    at_five.level = 5;
    // Writing the record directly skips the granting of level unlocks, which leaves a player at
    // level 5 without the level 5 unlock.
    write_progress(g.w.world, g.ann, world_progression_settings(g.w.world), at_five);
    EXPECT_EQ(unlock_refusal(g.w.world, g.ann, "forest"), "Locked");
}

TEST(Progression, PlayerArgumentErrors) {
    Game g(progression_blocks("stats = [\"strength\"]"));
    // An entity that exists but is no player, to set apart from the case of no entity at all.
    const ScriptId part = g.w.ground();
    struct Case {
        const char* function;
        ValueList args;
        std::string error;
    };
    const std::string no_player = "argument 0: expected a player entity";
    const std::string not_player = "entity " + std::to_string(part) + " is not a player";
    // Several rows are wrong in two ways to pin which error wins: addXp and addStat complain about
    // the player before the amount or the stat name, while stat complains about the name first.
    const Case cases[] = {
        {"level", {Value::entity(std::nullopt)}, no_player},
        {"xp", {Value::entity(part)}, not_player},
        {"addXp", {Value::entity(part), Value::integer(-1)}, not_player},
        {"addStat", {Value::entity(part), Value::string("luck"), Value::integer(1)}, not_player},
        {"stat",
         {Value::entity(part), Value::string("luck")},
         "no stat \"luck\"; the progression block's `stats` setting lists them ([\"strength\"])"},
        {"pick", {Value::entity(std::nullopt), Value::string("x")}, no_player},
    };
    for (const Case& c : cases) {
        // Goes to the world's call, because the shorthand would put the real player in front of
        // these arguments.
        EXPECT_EQ(error_of(g.w.call("progression", c.function, c.args)), c.error) << c.function;
    }
    EconomyWorld bare(progression_blocks());
    EXPECT_EQ(error_of(bare.call("progression", "stat", {Value::entity(1), Value::string("x")})),
              "no stat \"x\"; the progression block's `stats` setting lists them ([])");
}

TEST(Progression, StatsCostPointsToRaise) {
    Game g(progression_blocks("stats = [\"strength\", \"speed\"]"));
    const Value strength = Value::string("strength");
    // A new player has no points, so raising a stat is refused with false and not with an error.
    EXPECT_FALSE(bool_result(g.call("addStat", {strength, Value::integer(1)})));
    ProgressRecord two = g.record();
    two.points = 2;
    // Hands out two points without levelling, which keeps the level rules out of this test.
    write_progress(g.w.world, g.ann, world_progression_settings(g.w.world), two);
    g.w.world.events.clear();
    EXPECT_TRUE(bool_result(g.call("addStat", {strength, Value::integer(1)})));
    EXPECT_EQ(g.record().points, 1);
    // Lowering a stat costs nothing and gives nothing back: the value goes from 1 to -2 while the
    // one point left stays.
    EXPECT_TRUE(bool_result(g.call("addStat", {strength, Value::integer(-3)})));
    EXPECT_EQ(g.record().points, 1);
    EXPECT_EQ(int_result(g.call("stat", {strength})), -2);
    EXPECT_TRUE(bool_result(g.call("addStat", {strength, Value::integer(0)})));
    EXPECT_TRUE(bool_result(g.call("setStat", {Value::string("speed"), Value::integer(40)})));
    EXPECT_EQ(g.record().stat_values, (std::vector<std::int64_t>{-2, 40}));
    // Four calls succeeded, but adding 0 changed nothing, so three events are queued: the raise,
    // the lowering and the direct set.
    EXPECT_EQ(g.events(), (std::vector<std::string>{"Changed", "Changed", "Changed"}));
    // Item 0 of the component holds the stat names, in the same order as the values beside them.
    EXPECT_EQ(g.w.values(g.ann, "Stats").at(0),
              Value::list({Value::string("strength"), Value::string("speed")}));
}

TEST(Progression, ScriptOffersAreChecked) {
    Game g(progression_blocks("", three_perks));
    const auto ids = [](std::vector<std::string> list) {
        ValueList items;
        for (auto& id : list) items.push_back(Value::string(id));
        return Value::list(std::move(items));
    };
    struct Case {
        std::vector<std::string> ids;
        std::string error;
    };
    // The rows cover too few cards, an id with no perk row and a repeated id. Cards are counted
    // from 1, so the second one is named as card 2.
    const Case cases[] = {
        {{"tough"}, "perks takes 2 to 4 perk ids"},
        {{"tough", "brave"}, "no perk \"brave\" in [[perks]]"},
        {{"tough", "tough"}, "perk \"tough\" is offered twice (card 2)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_of(g.call("perks", {ids(c.ids)})), c.error);
    }
    // A script may set an offer before any pick is waiting; it is stored, but choices stays empty
    // until there is a pick to spend on it.
    EXPECT_TRUE(bool_result(g.call("perks", {ids({"quick", "tough"})})));
    EXPECT_TRUE(g.call("choices").value()->as_list()->empty());  // no pick waiting
    ProgressRecord waiting = g.record();
    // Gives the player a pick and a picked perk directly, since this game has no level choice that
    // would earn them.
    waiting.picks = 1;
    waiting.perks = {"lucky"};
    write_progress(g.w.world, g.ann, world_progression_settings(g.w.world), waiting);
    // The cards come back in the order the script gave them, not sorted.
    EXPECT_EQ(*g.call("choices").value(), ids({"quick", "tough"}));
    EXPECT_EQ(error_of(g.call("perks", {ids({"quick", "lucky"})})),
              "perk \"lucky\" is picked already");
    // A perk outside the current offer is turned down with false, and the offer stays.
    EXPECT_FALSE(bool_result(g.call("pick", {Value::string("lucky")})));
}

TEST(Progression, LevelUpsDealPerksUntilTooFewAreLeft) {
    Game g(progression_blocks("curve = \"linear\"\nlevel_choice = true", three_perks));
    // The first step costs 100 and earns one pick, which is dealt at once within the same call.
    ASSERT_EQ(int_result(g.call("addXp", {Value::integer(100)})), 1);
    std::vector<std::string> offer = g.record().offer;
    // The dealt order is not fixed by the rules, so a sorted copy is compared.
    std::vector<std::string> sorted = offer;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"lucky", "quick", "tough"}));
    g.events();
    EXPECT_TRUE(bool_result(g.call("pick", {Value::string("quick")})));
    EXPECT_EQ(g.record().picks, 0);
    EXPECT_TRUE(g.record().offer.empty());
    EXPECT_EQ(g.record().perks, (std::vector<std::string>{"quick"}));
    EXPECT_EQ(g.events(), (std::vector<std::string>{"Changed", "PerkPicked quick"}));

    // The step from level 2 costs 200. Two perks remain, the fewest that can still be offered.
    ASSERT_EQ(int_result(g.call("addXp", {Value::integer(200)})), 1);
    sorted = g.record().offer;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"lucky", "tough"}));
    EXPECT_TRUE(bool_result(g.call("pick", {Value::string("tough")})));
    g.events();
    // The step from level 3 costs 300 and earns a pick, but a single perk is left, so the pick
    // lapses instead of waiting.
    ASSERT_EQ(int_result(g.call("addXp", {Value::integer(300)})), 1);
    EXPECT_EQ(g.record().picks, 0);
    EXPECT_TRUE(g.record().offer.empty());
    // The first change is the grant itself; the second is the lapse, which rewrites the record
    // without the pick.
    EXPECT_EQ(g.events(), (std::vector<std::string>{"Changed", "LeveledUp 4", "Changed"}));
}

TEST(Progression, DealsFollowTheSeed) {
    std::vector<std::vector<std::string>> offers;
    for (int run = 0; run < 2; ++run) {
        // Each run builds a fresh world from the same blocks, and the offers are compared
        // unsorted, so the order of the cards has to repeat as well.
        Game g(progression_blocks("curve = \"linear\"\nlevel_choice = true", three_perks));
        (void)g.call("addXp", {Value::integer(100)});
        offers.push_back(g.record().offer);
    }
    EXPECT_EQ(offers[0], offers[1]);
}

// A restore with the save block's keys as given.
struct Restore {
    explicit Restore(const std::string& settings = "", morva::saves::SavedKeys keys = {},
                     bool has_save = true)
        : g(progression_blocks(settings, three_perks)) {
        // The save is held back until load is called, so a test can first play as a player whose
        // save is still on its way.
        saved.keys = std::move(keys);
        has = has_save;
    }
    void load() {
        // With no save at all the load still counts as done, but there are no keys to read.
        ASSERT_TRUE(apply_player_save(g.w.world, g.ann,
                                      has ? std::optional<PlayerSave>(saved) : std::nullopt,
                                      std::nullopt, 0));
        g.w.world.events.clear();
        // One run of the systems performs the restore. Events were emptied just before, so what is
        // queued afterwards comes from the restore.
        world::run_block_systems(g.w.world, 0);
    }
    Game g;
    PlayerSave saved;
    bool has = true;
};

TEST(Progression, RestoreKeepsWhatWasDoneBeforeTheLoad) {
    Restore r("curve = \"linear\"", {{"prog.level", Value::integer(5)},
                                     {"prog.xp", Value::integer(30)},
                                     {"prog.unlock.cave", Value::boolean(true)}});
    // Played from level 1, 300 XP pays for the steps of 100 and 200, so the live record stands at
    // level 3 when the save arrives.
    EXPECT_EQ(int_result(r.g.call("addXp", {Value::integer(300)})), 2);
    EXPECT_TRUE(bool_result(r.g.call("unlock", {Value::string("boat")})));
    r.load();
    // The saved level 5 with 30 XP, then the 300 granted this visit: the step from 5 costs 500.
    EXPECT_EQ(r.g.record().level, 5);
    EXPECT_EQ(r.g.record().xp, 330);
    // Saved unlocks come first and those of this visit follow.
    EXPECT_EQ(r.g.record().unlocked, (std::vector<std::string>{"cave", "boat"}));
    // The replayed XP stays silent: the restore queues one change and no level-ups.
    EXPECT_EQ(r.g.events(), (std::vector<std::string>{"Changed"}));
    EXPECT_EQ(r.g.key("prog.xp"), Value::integer(330));
    EXPECT_EQ(r.g.key("prog.unlock.boat"), Value::boolean(true));
    // Restored once a visit: later grants go straight to the save.
    EXPECT_EQ(int_result(r.g.call("addXp", {Value::integer(200)})), 1);
    // 330 + 200 makes 530, which pays the step of 500 and leaves 30 at level 6. No system has run
    // since, so the call itself wrote the keys.
    EXPECT_EQ(r.g.key("prog.level"), Value::integer(6));
    EXPECT_EQ(r.g.key("prog.xp"), Value::integer(30));
}

TEST(Progression, FirstVisitKeepsItsProgressAndWritesIt) {
    Restore r("curve = \"linear\"\nstats = [\"speed\"]");
    (void)r.g.call("addXp", {Value::integer(300)});
    // Before the load nothing reaches the save, although the component already stands at level 3.
    EXPECT_EQ(r.g.key("prog.level"), std::nullopt);
    r.load();
    EXPECT_EQ(r.g.record().level, 3);
    // The loaded save holds no progression keys, so the live record is kept and written out in
    // full, including a stat that is still zero.
    EXPECT_EQ(r.g.key("prog.level"), Value::integer(3));
    EXPECT_EQ(r.g.key("prog.points"), Value::integer(2));
    EXPECT_EQ(r.g.key("prog.offer"), Value::string(""));
    EXPECT_EQ(r.g.key("prog.stat.speed"), Value::integer(0));
}

TEST(Progression, SavedValuesAreReadLeniently) {
    // Each key holds something a plain read would trip over: a fraction, a negative, a stray
    // comma, a capital letter, a wrong type, or a stat the settings no longer list.
    Restore r("max_level = 10\nstats = [\"speed\", \"luck\"]",
              {{"prog.level", Value::number(40.5)},
               {"prog.points", Value::integer(-4)},
               {"prog.picks", Value::integer(1)},
               {"prog.offer", Value::string("tough,,Quick,lucky")},
               {"prog.stat.speed", Value::integer(-7)},
               {"prog.stat.gone", Value::integer(9)},
               {"prog.perk.quick", Value::boolean(true)},
               {"prog.perk.Bad", Value::boolean(true)},
               {"prog.unlock.cave", Value::integer(1)}});
    r.load();
    const ProgressRecord got = r.g.record();
    // 40.5 loses its fraction and is then held to the top level of 10.
    EXPECT_EQ(got.level, 10);
    EXPECT_EQ(got.points, 0);
    // The blank piece and the capitalised id fall out, leaving two cards, the fewest for which a
    // saved offer is kept.
    EXPECT_EQ(got.offer, (std::vector<std::string>{"tough", "lucky"}));
    // A negative stat is kept as saved, while luck has no key and reads as 0.
    EXPECT_EQ(got.stat_values, (std::vector<std::int64_t>{-7, 0}));
    EXPECT_EQ(got.perks, (std::vector<std::string>{"quick"}));
    EXPECT_TRUE(got.unlocked.empty());
    // A key outside the current settings is neither read nor removed.
    EXPECT_EQ(r.g.key("prog.stat.gone"), Value::integer(9));
}

TEST(Progression, ASavedOneCardOfferIsDealtAnew) {
    Restore r("", {{"prog.level", Value::integer(2)},
                   {"prog.picks", Value::integer(1)},
                   {"prog.offer", Value::string("tough,Bad")}});
    r.load();
    // Only one id of the saved text is valid, so the offer is cleared and the waiting pick gets a
    // new deal from the three perks.
    EXPECT_GE(r.g.record().offer.size(), 2u);
    EXPECT_EQ(r.g.call("choices").value()->as_list()->size(), r.g.record().offer.size());
}

TEST(Progression, ARejoiningPlayerIsRestoredAgain) {
    Restore r("", {{"prog.level", Value::integer(4)}});
    r.load();
    ASSERT_TRUE(is_restored(r.g.w.world, r.g.ann));
    // Plays the part of leaving while the save stays loaded, so the next run of the systems
    // restores from the keys again.
    forget_restored(r.g.w.world, r.g.ann);
    EXPECT_FALSE(is_restored(r.g.w.world, r.g.ann));
    world::run_block_systems(r.g.w.world, 0);
    EXPECT_TRUE(is_restored(r.g.w.world, r.g.ann));
    EXPECT_EQ(r.g.record().level, 4);
}

TEST(Progression, WithoutALoadedSaveNothingIsMirrored) {
    Game g(progression_blocks());
    (void)g.call("addXp", {Value::integer(100)});
    // The save block is there but no save was applied for the player, so the restore keeps waiting
    // and the level gained stays out of the save.
    world::run_block_systems(g.w.world, 0);
    EXPECT_FALSE(is_restored(g.w.world, g.ann));
    EXPECT_EQ(g.key("prog.level"), std::nullopt);
}

TEST(Progression, TheStatsAction) {
    struct Case {
        std::string settings;
        std::vector<dravo::package::ActionDef> actions;
        std::size_t count;
        std::string label;
    };
    // An action the game already defines under the same name takes the place of the block's own:
    // the count stays 1 and the label is the game's.
    dravo::package::ActionDef own = dravo::package::new_action("stats");
    own.label = "Mine";
    const Case cases[] = {
        {"", {}, 1, "Stats"},
        {"ui = false", {}, 0, ""},
        {"", {own}, 1, "Mine"},
    };
    for (const Case& c : cases) {
        EconomyWorld w(progression_blocks(c.settings));
        const BlockBehaviour* b = block_behaviours().find("progression");
        ASSERT_TRUE(b && b->add_actions);
        auto actions = c.actions;
        b->add_actions(w.world, actions);
        ASSERT_EQ(actions.size(), c.count) << c.settings;
        // With the interface setting off the list is empty, and reading its first item would be
        // out of bounds.
        if (c.count == 0) continue;
        EXPECT_EQ(actions[0].label, c.label);
        // Icon and key are checked only where the block made the action itself.
        if (c.actions.empty()) {
            EXPECT_EQ(actions[0].icon, "star");
            EXPECT_EQ(actions[0].key, U'k');
        }
    }
}

// A made settings struct is the block's settings as declared: every member initialiser is its
// field's default, so code that starts from `ProgressionSettings{}` reads what a game that sets
// nothing gets.
TEST(MadeSettings, Progression) {
    EXPECT_EQ(ProgressionSettings{}, progression_settings_table().defaults());
}

}  // namespace
}  // namespace morva::blocks
