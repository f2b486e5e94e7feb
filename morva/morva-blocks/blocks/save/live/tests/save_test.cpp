// The save block over a real world: the store's key rule, costs, budgets and states, its script
// calls, player saves from join to leave, and world saves taken and restored.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/blocks/save/live/world_save.h"
#include "morva/morva-blocks/blocks/save/save_settings.h"
#include "morva/morva-blocks/live/tests/save_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/live/tests/starter_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"

namespace morva::blocks {
namespace {

using namespace testing::values;
using testing::join;
using testing::save_section;
using testing::save_world;
using testing::take_loaded;

// The hand-written reads the settings table replaced, kept to check that both read alike (the
// autosave interval is read by the game host, not by the block).
SaveSettings former_save_settings(std::span<const Value> settings) {
    // Settings are read by position: 0 is the autosave period, 1 the component list, 2 the cap.
    SaveSettings s;
    s.autosave_seconds = std::clamp<std::int64_t>(int_of(item_at(settings, 0), 120), 30, 3600);
    s.player_components = list_text_items(item_at(settings, 1));
    // Stays at 8 when the setting is missing or is neither a whole number nor a fraction.
    double hours = 8;
    if (settings.size() > 2) {
        if (const auto* whole = settings[2].as_int()) {
            hours = static_cast<double>(*whole);
        } else if (const auto* number = settings[2].as_float()) {
            hours = *number;
        }
    }
    // The test is written as a negation so that not-a-number also gives 0. With `hours < 0` it
    // would pass through, because every ordered comparison with it is false and `std::min` would
    // then return it.
    s.away_cap_hours = !(hours >= 0) ? 0 : std::min(hours, 720.0);
    return s;
}

// The table reads a cap that is no number (not a number, or an integer, which a resolved
// setting never holds there) as the default of 8 hours, where the former read took an integer
// and read not-a-number as 0.
TEST(SaveSettingsRead, TheTableReadsAsTheFormerReaderSaveTheCapThatIsNoNumber) {
    const auto starters = testing::starter_settings("save");
    // With no starter settings there would be little for the two readers to disagree on, so an
    // empty list must fail the test.
    ASSERT_FALSE(starters.empty());
    testing::expect_readers_agree(save_settings_table(), former_save_settings, {"away_cap_hours"},
                                  starters);
}

// The defaults are given twice, in the struct and in the table. This fails when one is changed
// without the other.
TEST(MadeSettings, Save) { EXPECT_EQ(SaveSettings{}, save_settings_table().defaults()); }

// The game host learns whether a game keeps saves, and how often it saves them, from the save
// service alone.
TEST(SaveService, TellsWhetherTheGameKeepsSavesAndItsAutosavePeriod) {
    const SaveService& service = block_behaviours().host.save;
    // The service holds functions that can be unset, so both are checked before they are called.
    ASSERT_TRUE(service.on && service.autosave_seconds);
    const world::World none = save_world("");
    EXPECT_FALSE(service.on(none));
    // A game without the save block answers with no period at all rather than 0, so the host can
    // tell that there is nothing to schedule.
    EXPECT_EQ(service.autosave_seconds(none), std::nullopt);
    struct Case {
        const char* settings;
        std::int64_t seconds;
    };
    // The values 30 and 3600 are the ends of the accepted range, so clamping must leave both as
    // they are.
    for (const Case c : {Case{"", 120}, Case{"autosave_seconds = 30", 30},
                         Case{"autosave_seconds = 3600", 3600}}) {
        const world::World saves = save_world(save_section(c.settings));
        EXPECT_TRUE(service.on(saves)) << c.settings;
        EXPECT_EQ(service.autosave_seconds(saves), c.seconds) << c.settings;
    }
}

// Wraps the integer 1 in the given number of lists: a depth of 2 gives a list holding a list
// holding 1.
Value nested(int depth) {
    Value v = I(1);
    for (int i = 0; i < depth; ++i) v = L({v});
    return v;
}

// ---- the store ----

TEST(SaveStore, KeyRule) {
    struct Case {
        std::string key;
        bool valid;
    };
    // Covers both sides of the 64-character limit, and the characters taken (lower-case letters,
    // digits, dot, underscore) against an upper-case letter, a hyphen, a space and a letter
    // outside ASCII.
    const Case cases[] = {
        {std::string(64, 'a'), true},
        {std::string(65, 'a'), false},
        {"", false},
        {"prog.level", true},
        {"a_b.9", true},
        {"Prog", false},
        {"a-b", false},
        {"a b", false},
        {"caf\xc3\xa9", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valid_save_key(c.key), c.valid) << c.key;
        KeyMap map;
        // The store has to apply the same rule as the check above, and a refused key must leave
        // the map without an entry.
        EXPECT_EQ(write_store_key(map, c.key, I(1), player_key_budget), c.valid) << c.key;
        EXPECT_EQ(map.keys().size(), c.valid ? 1u : 0u);
    }
    KeyMap map;
    // Removing an absent key succeeds, since the key is gone either way. A key that breaks the
    // rule is refused even for a removal.
    EXPECT_TRUE(write_store_key(map, "missing", std::nullopt, player_key_budget));
    EXPECT_FALSE(write_store_key(map, "Bad", std::nullopt, player_key_budget));
}

TEST(SaveStore, CostOfEachVariant) {
    struct Case {
        Value value;
        std::size_t size;
    };
    // Texts cost their length plus 2, and lists cost 2 plus their items: three numbers give 2 + 3
    // * 8 = 26. In the last case the inner list costs 2 + 1 and the text 1 + 2. An entity
    // reference costs 4 whether or not it names one.
    const Case cases[] = {
        {B(true), 1},
        {I(3), 8},
        {F(2.5), 8},
        {Value::vec3(1, 2, 3), 12},
        {Value::rotation(0, 0, 0, 1), 16},
        {Value::color(1, 0, 0), 12},
        {S("abcde"), 7},
        {S(""), 2},
        {Value::enumeration(3), 2},
        {E(std::nullopt), 4},
        {E(9), 4},
        {L({}), 2},
        {L({F(1), F(2), F(3)}), 26},
        {L({L({B(true)}), S("x")}), 2 + 3 + 3},
    };
    for (const Case& c : cases) EXPECT_EQ(saved_value_size(c.value), c.size);
}

TEST(SaveStore, ValuesTheFileCannotCarryAreRefused) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        Value value;
        bool storable;
    };
    // The infinite and not-a-number cases cover each variant that holds fractions, because each
    // has its own components to check. Lists may nest eight deep; the ninth is refused.
    const Case cases[] = {
        {"NaN", F(std::nan("")), false},
        {"infinite number", F(std::numeric_limits<double>::infinity()), false},
        {"infinite vector", Value::vec3(0, inf, 0), false},
        {"NaN rotation", Value::rotation(0, 0, std::nanf(""), 1), false},
        {"infinite colour", Value::color(inf, 0, 0), false},
        {"NaN inside a list", L({I(1), F(std::nan(""))}), false},
        {"not UTF-8", S("\xff\xfe"), false},
        {"eight lists", nested(8), true},
        {"nine lists", nested(9), false},
        {"finite", F(-1e15), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(storable_value(c.value), c.storable) << c.what;
        KeyMap map;
        // Gives the key a value first, so that a refusal can be seen to keep the old value and not
        // merely to write nothing.
        write_store_key(map, "k", I(1), player_key_budget);
        // The answer must name the value as the reason. A plain refusal would not tell it from a
        // bad key or a full budget.
        EXPECT_EQ(write_key(map, "k", c.value, player_key_budget),
                  c.storable ? KeyWrite::taken : KeyWrite::unstorable)
            << c.what;
        if (!c.storable) {
            EXPECT_EQ(map.keys().at("k"), I(1)) << c.what;
        }
    }
}

// A map whose cost is exactly `cost`: one text under "fill".
KeyMap map_costing(std::size_t cost) {
    // The 6 bytes taken off are 4 for the key "fill" and 2 for the text itself. The cost must be
    // at least 6, or the unsigned subtraction wraps, and at most the player budget, or the write
    // is refused.
    KeyMap map;
    EXPECT_TRUE(write_store_key(map, "fill", S(std::string(cost - 6, 'x')), player_key_budget));
    EXPECT_EQ(map.cost(), cost);
    return map;
}

TEST(SaveStore, BudgetEdges) {
    struct Case {
        std::size_t cost;
        Value value;
        bool taken;
    };
    const Case cases[] = {
        {65530, I(1), false},     // 65530 + 2 + 8
        {65534, B(true), false},  // 65534 + 3
        {65533, B(true), true},   // exactly 65536
    };
    for (const Case& c : cases) {
        KeyMap map = map_costing(c.cost);
        EXPECT_EQ(write_store_key(map, "ab", c.value, player_key_budget), c.taken) << c.cost;
        EXPECT_EQ(map.keys().contains("ab"), c.taken);
        // A refused write leaves the running cost as it was. The one that is taken lands exactly
        // on the budget, which is still allowed.
        EXPECT_EQ(map.cost(), c.taken ? player_key_budget : c.cost);
    }
    // At the budget a large text is replaced by a short one: its own cost is released first.
    KeyMap full = map_costing(player_key_budget);
    // If the new cost were simply added to the old, the write would need 65536 + 11 bytes and be
    // refused.
    EXPECT_TRUE(write_store_key(full, "fill", S("short"), player_key_budget));
    EXPECT_EQ(full.cost(), 4u + 7u);
    // The world's map has its own budget.
    KeyMap world = map_costing(65536);
    // This map is already at the player budget, so the write can succeed only because the limit
    // passed in is the larger one.
    EXPECT_TRUE(write_store_key(world, "more", I(1), world_key_budget));
}

// A text written into the text a key holds leaves the answer and the map (keys, values, cost)
// that a write of the text as a value leaves, at the budget's edge and for what is refused.
TEST(SaveStore, TextWrittenInPlaceAsAValueWouldBe) {
    struct Case {
        const char* what;
        std::size_t fill;  // the cost of the map's other key ("fill"); 0 for none
        std::optional<Value> held;
        std::string key, text;
    };
    // For the budget cases, "fill" costs 65529, leaving 7 bytes. "k" with "abcd" costs 1 + 4 + 2 =
    // 7 and fits; "abcde" costs 8 and does not. The old "ab" cost 5 and must be released before
    // the comparison.
    const Case cases[] = {
        {"a longer text over a text", 0, S("1.cat.1.0.0"), "pets.collection", "1.cat.1.17.0"},
        {"a shorter text over a text", 0, S("1.cat.1.17.0"), "pets.collection", "1.cat.1.0.0"},
        {"a text over a number", 0, I(4), "k", "text"},
        {"a text under a new key", 0, std::nullopt, "k", "text"},
        {"an empty text", 0, S("abc"), "k", ""},
        {"not UTF-8", 0, S("abc"), "k", "\xff\xfe"},
        {"a bad key", 0, S("abc"), "K", "text"},
        {"exactly the budget", 65536 - 7, S("ab"), "k", "abcd"},
        {"a byte past the budget", 65536 - 7, S("ab"), "k", "abcde"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyMap start;
        if (c.fill > 0) {
            start = map_costing(c.fill);
        }
        if (c.held) {
            // The map cannot hold "K", so that case keeps its old value under "k". The generous
            // budget keeps the setup itself from being refused.
            ASSERT_TRUE(write_store_key(start, c.key == "K" ? "k" : c.key, *c.held, 1u << 20));
        }
        // Both writes start from equal copies, so any difference afterwards comes from the way of
        // writing.
        KeyMap in_place = start, as_value = start;
        // Compares the two answers with each other and not with a fixed one, so this holds for
        // refusals as well as for writes that are taken.
        EXPECT_EQ(write_text_key(in_place, c.key, c.text, player_key_budget),
                  write_key(as_value, c.key, S(c.text), player_key_budget));
        EXPECT_EQ(in_place.keys(), as_value.keys());
        EXPECT_EQ(in_place.cost(), as_value.cost());
        // Equal running costs could both be wrong, so the cost is also checked against a fresh sum
        // over the keys.
        EXPECT_EQ(in_place.cost(), key_map_cost(in_place.keys()));
    }
}

TEST(SaveStore, RunningCostEqualsTheFullSum) {
    std::mt19937 random(7);
    KeyMap map;
    // Small against forty keys with texts of up to 299 characters, so the steps include refusals
    // as well as writes, replacements and removals.
    const std::size_t budget = 4000;
    for (int step = 0; step < 5000; ++step) {
        const std::string key = "k" + std::to_string(random() % 40);
        std::optional<Value> value;
        switch (random() % 4) {
            // Leaves the value empty, which makes the write below a removal, sometimes of a key
            // that is not there.
            case 0:
                break;
            case 1:
                value = I(static_cast<std::int64_t>(random()));
                break;
            case 2:
                value = S(std::string(random() % 300, 'y'));
                break;
            default:
                value = L({B(true), S(std::string(random() % 50, 'z'))});
        }
        write_store_key(map, key, value, budget);
        // Checked after each step, refused writes included, so that the first step at which the
        // running cost drifts is the one reported.
        ASSERT_EQ(map.cost(), key_map_cost(map.keys())) << step;
        ASSERT_LE(map.cost(), budget);
    }
    // The index finds exactly the ordered keys, also in a copy made and changed afterwards.
    KeyMap copy = map;
    // Changing the copy must not disturb the map it came from, whose index is checked key by key
    // below.
    ASSERT_TRUE(write_store_key(copy, "k0", std::nullopt, budget));
    for (int k = 0; k < 40; ++k) {
        const std::string key = "k" + std::to_string(k);
        const auto ordered = map.keys().find(key);
        const Value* found = map.find(key);
        ASSERT_EQ(found != nullptr, ordered != map.keys().end()) << key;
        if (found) {
            // Compares addresses: the index has to point at the value inside this map's own
            // ordered keys, not at a duplicate or at the copy's value.
            EXPECT_EQ(found, &ordered->second) << key;
        }
    }
    EXPECT_EQ(copy.find("k0"), nullptr);
}

// Gives each test a new world with the save and teams blocks, so no player, key or notice carries
// over between tests.
struct SaveWorld : ::testing::Test {
    world::World world = save_world(save_section() + "[blocks.teams]\nversion = \"1\"\n");
};

TEST_F(SaveWorld, PendingAndLoadedStates) {
    const ScriptId ann = join(world, "Ann");
    // A player who has just joined is neither loaded nor pending; both states have to be set by a
    // later call.
    EXPECT_FALSE(is_save_loaded(world, ann));
    EXPECT_FALSE(is_save_pending(world, ann));
    set_save_pending(world, ann, true);
    EXPECT_TRUE(is_save_pending(world, ann));
    EXPECT_FALSE(set_player_key(world, ann, "visits", I(1)));
    // The refused write must not create an entry as a side effect, because the presence of an
    // entry is how the tests tell that a save is loaded.
    EXPECT_FALSE(save_store(world)->players.contains(ann));

    EXPECT_TRUE(load_as_new_player(world, ann));
    EXPECT_TRUE(is_save_loaded(world, ann));
    // Loading ends the pending state by itself; no separate call clears it.
    EXPECT_FALSE(is_save_pending(world, ann));
    EXPECT_EQ(take_loaded(world), std::vector<ScriptId>{ann});
    // Loading again is refused and raises no second event, so whatever runs on Loaded runs once
    // for the player.
    EXPECT_FALSE(load_as_new_player(world, ann));
    EXPECT_TRUE(take_loaded(world).empty());

    // The prefix "badge." includes the dot, so "badges.a" and "badge" must stay out. The two
    // matches are written in reverse to show that the result comes in key order.
    EXPECT_TRUE(set_player_key(world, ann, "badge.zz", B(true)));
    EXPECT_TRUE(set_player_key(world, ann, "badge.a", I(1)));
    EXPECT_TRUE(set_player_key(world, ann, "badges.a", I(2)));
    EXPECT_TRUE(set_player_key(world, ann, "badge", I(3)));
    std::vector<std::string> keys;
    for (const auto& [key, value] : player_keys_with_prefix(world, ann, "badge.")) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"badge.a", "badge.zz"}));
    EXPECT_EQ(player_keys_with_prefix(world, ann, "").size(), 4u);

    // Never joined: refused, and no key map made.
    EXPECT_FALSE(set_player_key(world, 999, "visits", I(1)));
    EXPECT_FALSE(save_store(world)->players.contains(999));

    // Leaving queues the final save once; the player's writes are refused from then on.
    world::leave_player(world, world::is_player(world, ann).second);
    EXPECT_FALSE(set_player_key(world, ann, "visits", I(1)));
    auto leaving = take_leaving_saves(world);
    ASSERT_EQ(leaving.size(), 1u);
    EXPECT_EQ(leaving[0].player, ann);
    // The final save still holds the four keys, although the write just above was refused: the
    // keys were captured when she left.
    EXPECT_EQ(leaving[0].save.keys.size(), 4u);
    // Taking the queue empties it, so a caller that drops the result loses those saves.
    EXPECT_TRUE(take_leaving_saves(world).empty());
}

TEST(SaveStoreWithoutTheBlock, NothingTakesEffect) {
    // This world loads teams but not save, so it has no store at all. Each call must notice that
    // and answer with a refusal or with nothing.
    world::World world = save_world("[blocks.teams]\nversion = \"1\"\n");
    const ScriptId ann = join(world, "Ann");
    set_save_pending(world, ann, true);
    EXPECT_FALSE(is_save_pending(world, ann));
    EXPECT_FALSE(load_as_new_player(world, ann));
    EXPECT_FALSE(apply_player_save(world, ann, PlayerSave{}, std::nullopt, 0));
    EXPECT_FALSE(set_player_key(world, ann, "a", I(1)));
    EXPECT_TRUE(take_loaded(world).empty());
    EXPECT_FALSE(snapshot_world_save(world));
    EXPECT_EQ(restore_world_save(world, WorldSave{}),
              std::vector<std::string>{"save: this world doesn't load the save block"});
    // Other tests use the store pointer without a check because their settings load the block.
    // Code that runs in any world has to test it first.
    EXPECT_EQ(save_store(world), nullptr);
}

TEST_F(SaveWorld, ABudgetRefusalIsNoticedOncePerPlayerAndKey) {
    const ScriptId ann = join(world, "Ann");
    load_as_new_player(world, ann);
    // Fills the map to 65530 bytes, leaving 6. "big" with an integer needs 3 + 8 = 11 and "other"
    // needs 5 + 8 = 13, so both are refused for the budget.
    ASSERT_TRUE(set_player_key(world, ann, "fill", S(std::string(65530 - 6, 'x'))));
    EXPECT_FALSE(set_player_key(world, ann, "big", I(1)));
    // The same key is refused again with another value. Only one notice may result, or a script
    // that retries would flood the log.
    EXPECT_FALSE(set_player_key(world, ann, "big", I(2)));
    EXPECT_FALSE(set_player_key(world, ann, "other", I(2)));
    // Refused for the key rule or the value: no notice.
    EXPECT_FALSE(set_player_key(world, ann, "Big", I(1)));
    // The text alone is as long as the world budget, and the key and the text's own 2 bytes take
    // it 3 past.
    EXPECT_FALSE(set_world_key(world, "w", S(std::string(world_key_budget, 'x'))));
    EXPECT_EQ(take_save_notices(world),
              (std::vector<std::string>{
                  "warning: save: Ann's key big was not written: it would take the keys past "
                  "65536 bytes",
                  "warning: save: Ann's key other was not written: it would take the keys past "
                  "65536 bytes",
                  "warning: save: the world's key w was not written: it would take the keys past "
                  "1048576 bytes"}));
    EXPECT_TRUE(take_save_notices(world).empty());
}

// ---- the script calls ----

BlockCallResult call(world::World& world, const char* function, ValueList args) {
    // Goes through the dispatch that scripts use, so argument checks and error texts are tested
    // along with the store.
    return world::call_block_function(world, "save", function, args);
}

// Turns an answer into one text so that the table below can hold errors, calls that return
// nothing, and values alike. Integers and fractions get different words, because a stored integer
// must not come back as a fraction.
std::string answer_text(const BlockCallResult& result) {
    if (!result) return "error " + result.error();
    if (!result->has_value()) return "nothing";
    const Value& v = **result;
    if (const auto* b = v.as_bool()) return *b ? "true" : "false";
    if (const auto* i = v.as_int()) return "int " + std::to_string(*i);
    if (const auto* f = v.as_float()) return "number " + std::to_string(*f);
    if (const auto* s = v.as_str()) return "text " + *s;
    return "other";
}

TEST_F(SaveWorld, TheSixteenCalls) {
    const ScriptId ann = join(world, "Ann");
    const ScriptId bo = join(world, "Bo");
    load_as_new_player(world, ann);
    set_save_pending(world, bo, true);
    // An entity that exists but is not a player, to tell that error apart from the one for an
    // empty reference.
    const ScriptId crate = *world::spawn_entity(world, {});
    const Value a = E(ann), b = E(bo);
    struct Case {
        const char* function;
        ValueList args;
        std::string answer;
    };
    const std::string not_player = "error entity " + std::to_string(crate) + " is not a player";
    // The cases share one world and run in order, so later rows read what earlier ones wrote.
    // Reading a key as another type gives nothing rather than an error or a conversion. On an
    // entity that is no player, isLoaded answers false while the other player calls tested here
    // give an error.
    const Case cases[] = {
        {"isLoaded", {a}, "true"},
        {"isLoaded", {b}, "false"},
        {"isLoaded", {E(crate)}, "false"},
        {"isLoaded", {E(std::nullopt)}, "false"},
        {"number", {a, S("visits")}, "nothing"},
        {"setNumber", {a, S("visits"), F(3)}, "true"},
        {"number", {a, S("visits")}, "number 3.000000"},
        {"text", {a, S("visits")}, "nothing"},
        {"setNumber", {b, S("visits"), F(3)}, "false"},
        {"setFlag", {a, S("seen"), B(true)}, "true"},
        {"text", {a, S("seen")}, "nothing"},
        {"flag", {a, S("seen")}, "true"},
        {"setText", {a, S("name"), S("Ann")}, "true"},
        {"text", {a, S("name")}, "text Ann"},
        {"setText", {a, S("Name"), S("Ann")}, "false"},
        {"clear", {a, S("never")}, "true"},
        {"clear", {a, S("name")}, "true"},
        {"text", {a, S("name")}, "nothing"},
        {"awaySeconds", {a}, "number 0.000000"},
        {"flag", {E(crate), S("seen")}, not_player},
        {"setFlag", {E(crate), S("seen"), B(true)}, not_player},
        {"awaySeconds", {E(std::nullopt)}, "error argument 0: expected a player entity"},
        {"worldNumber", {S("day")}, "nothing"},
        {"setWorldNumber", {S("day"), F(4)}, "true"},
        {"worldNumber", {S("day")}, "number 4.000000"},
        {"worldFlag", {S("day")}, "nothing"},
        {"setWorldFlag", {S("open"), B(false)}, "true"},
        {"worldFlag", {S("open")}, "false"},
        {"setWorldText", {S("motd"), S("hi")}, "true"},
        {"worldText", {S("motd")}, "text hi"},
        {"clearWorld", {S("Motd")}, "false"},
        {"clearWorld", {S("motd")}, "true"},
        {"worldText", {S("motd")}, "nothing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(answer_text(call(world, c.function, c.args)), c.answer) << c.function;
    }
    // A number another block wrote as an int reads back as that int.
    ASSERT_TRUE(set_player_key(world, ann, "coins", I(12)));
    EXPECT_EQ(answer_text(call(world, "number", {a, S("coins")})), "int 12");
    // A world text past the world budget keeps the old value.
    ASSERT_TRUE(set_world_key(world, "day", std::nullopt));
    ASSERT_TRUE(set_world_key(world, "open", std::nullopt));
    // "fill" costs 4 + 2 plus its text, which leaves 12 bytes. "motd" with ten characters needs 4
    // + 2 + 10 = 16 and is refused; with six it needs exactly 12 and is taken.
    ASSERT_TRUE(set_world_key(world, "fill", S(std::string(world_key_budget - 4 - 2 - 12, 'x'))));
    EXPECT_EQ(answer_text(call(world, "setWorldText", {S("motd"), S("0123456789")})), "false");
    EXPECT_EQ(answer_text(call(world, "setWorldText", {S("motd"), S("012345")})), "true");
    // Replacing releases the 12 bytes held by the old text, but 16 are needed, so the write is
    // refused and the six-character text stays.
    EXPECT_EQ(answer_text(call(world, "setWorldText", {S("motd"), S("0123456789")})), "false");
    EXPECT_EQ(answer_text(call(world, "worldText", {S("motd")})), "text 012345");
}

}  // namespace
}  // namespace morva::blocks
