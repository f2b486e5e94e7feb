// The loot block: tables from their rows, exact odds, seeded rolls with their draw counts (the
// same in two worlds of one seed), giving a roll to a player with the rest left on the ground,
// drops as pickups, and the row checks of `[[loot]]` and `[[loot_entries]]`.
#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/loot/live/loot_rolls.h"
#include "morva/morva-blocks/blocks/loot/loot_block.h"
#include "morva/morva-blocks/blocks/pickups/live/pickup_items.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-world/entities/spawn.h"

namespace morva::blocks {
namespace {

using testing::EconomyWorld;
using testing::error_of;

// Each table serves a purpose. "chest" has a single entry, so its three draws are bound to give
// bones; "only_bones" has no entries. "odds" names coin in two separate rows and has an empty
// item; "odds", "single" and "trio" have no [[loot]] row and use the default number of rolls.
const std::string loot_tables = R"(
[[loot]]
id = "chest"
rolls = 3
guaranteed = ["bone:1-3"]

[[loot]]
id = "only_bones"
guaranteed = ["bone:2"]

[[loot_entries]]
table = "chest"
item = "bone"
weight = 1

[[loot_entries]]
table = "odds"
item = "coin"
weight = 30

[[loot_entries]]
table = "odds"
item = "gem"
weight = 50

[[loot_entries]]
table = "odds"
item = "coin"
weight = 20
min = 2
max = 4

[[loot_entries]]
table = "odds"
item = ""
weight = 100

[[loot_entries]]
table = "single"
item = "gem"

[[loot_entries]]
table = "trio"
item = "a"

[[loot_entries]]
table = "trio"
item = "b"
weight = 2
)";

// Inventory and currency are present in both variants; the flag decides only whether leftover loot
// can be put on the ground.
std::string loot_blocks(bool pickups) {
    std::string text =
        "[blocks.inventory]\nversion = \"1\"\n[blocks.currency]\nversion = \"1\"\n"
        "[blocks.loot]\nversion = \"1\"\n";
    if (pickups) text += "[blocks.pickups]\nversion = \"1\"\n";
    return text + loot_tables;
}

// Reads a list of strings out of a call's answer. A failed call or another kind of answer marks
// the test as failed but returns an empty list, so the comparison that follows can still run.
std::vector<std::string> texts(const BlockCallResult& answer) {
    std::vector<std::string> out;
    // The order matters: the call must have succeeded before its optional value is looked at, and
    // a value must exist before it is asked for a list.
    if (!answer || !*answer || !(*answer)->as_list()) {
        ADD_FAILURE() << (answer ? "not a list" : answer.error());
        return out;
    }
    for (const Value& v : *(*answer)->as_list()) out.push_back(*v.as_str());
    return out;
}

// For calls expected to succeed with a list of floats; it dereferences the answer directly.
std::vector<double> numbers(const BlockCallResult& answer) {
    std::vector<double> out;
    for (const Value& v : *(*answer)->as_list()) out.push_back(*v.as_float());
    return out;
}

TEST(Loot, ItemsAndExactOdds) {
    EconomyWorld w(loot_blocks(false));
    const Value odds = Value::string("odds");
    // The second coin row adds no new item, and the empty id keeps its own place in the list.
    EXPECT_EQ(texts(w.call("loot", "items", {odds})),
              (std::vector<std::string>{"coin", "gem", ""}));
    // The weights add up to 200: coin has 30 + 20 = 50, gem 50 and nothing 100, which makes 25, 25
    // and 50 percent.
    EXPECT_EQ(numbers(w.call("loot", "odds", {odds})), (std::vector<double>{25, 25, 50}));
    // Item a has the default weight 1 against 2 for b. The comparison is exact, which works
    // because loot_odds multiplies by 100 before it divides.
    EXPECT_EQ(numbers(w.call("loot", "odds", {Value::string("trio")})),
              (std::vector<double>{100.0 / 3, 200.0 / 3}));
    // A table with only a [[loot]] row has no pool.
    EXPECT_TRUE(texts(w.call("loot", "items", {Value::string("only_bones")})).empty());
    // With no pool, the roll consists of the guaranteed bones alone.
    EXPECT_EQ(texts(w.call("loot", "roll", {Value::string("only_bones")})),
              std::vector<std::string>{"bone:2"});
}

TEST(Loot, AnUnknownTableFailsEveryFunction) {
    EconomyWorld w(loot_blocks(true));
    // A real player is needed because give checks its player first; without one, its error would
    // not be about the table.
    const ScriptId ann = w.join();
    const std::string message =
        "no loot table \"nope\"; add [[loot_entries]] rows with table = \"nope\"";
    const Value nope = Value::string("nope");
    for (auto [function, args] : std::vector<std::pair<const char*, ValueList>>{
             {"roll", {nope}},
             {"items", {nope}},
             {"odds", {nope}},
             {"give", {Value::entity(ann), nope}},
             {"drop", {nope, Value::vec3(0, 0, 0), Value::entity(std::nullopt)}}}) {
        EXPECT_EQ(error_of(w.call("loot", function, args)), message) << function;
    }
}

// Every weighted draw takes two generator steps and every guaranteed item one, also when the
// count is fixed.
TEST(Loot, DrawCountsPerRoll) {
    EconomyWorld w(loot_blocks(false));
    struct Case {
        const char* table;
        int steps;
        std::vector<std::string> roll;
    };
    // One weighted draw takes a step for the entry and one for the count. The guaranteed "bone:2"
    // takes its one step although 2 is the only possible count.
    for (const Case& c : {Case{"single", 2, {"gem:1"}}, Case{"only_bones", 1, {"bone:2"}}}) {
        const std::uint64_t before = w.world.random_state;
        EXPECT_EQ(texts(w.call("loot", "roll", {Value::string(c.table)})), c.roll) << c.table;
        // A second world starts from the same generator state and is stepped by hand. Equal states
        // afterwards show that the roll took exactly that many steps.
        world::World counted = testing::manifest_world(loot_blocks(false));
        counted.random_state = before;
        for (int i = 0; i < c.steps; ++i) world::next_random(counted);
        EXPECT_EQ(w.world.random_state, counted.random_state) << c.table;
    }
    // Three rolls of one bone entry plus 1 to 3 guaranteed bones: one merged pair, seven steps.
    const std::uint64_t before = w.world.random_state;
    const auto chest = texts(w.call("loot", "roll", {Value::string("chest")}));
    ASSERT_EQ(chest.size(), 1u);
    // Skips the five characters of "bone:" to reach the number. The three draws give one bone
    // each, so 1 to 3 guaranteed bones make 4 to 6.
    const int bones = std::stoi(chest[0].substr(5));
    EXPECT_GE(bones, 4);
    EXPECT_LE(bones, 6);
    world::World counted = testing::manifest_world(loot_blocks(false));
    counted.random_state = before;
    for (int i = 0; i < 7; ++i) world::next_random(counted);
    EXPECT_EQ(w.world.random_state, counted.random_state);
}

TEST(Loot, RandomBelowStaysInRange) {
    EconomyWorld w(loot_blocks(false));
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 300; ++i) {
        const std::int64_t k = random_below(w.world, 3);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 3);
        ++seen[static_cast<std::size_t>(k)];
    }
    // About 100 hits are expected for each value; the bound of 50 is loose and catches only a
    // badly uneven spread.
    for (int n : seen) EXPECT_GT(n, 50);
    // With one possible value the answer has to be 0.
    EXPECT_EQ(random_below(w.world, 1), 0);
    // SplitMix64's first number from state 0 is 0xe220a8397b1dcdaf, 0.8833... of the range.
    w.world.random_state = 0;
    // 0.8833 times 1000 is 883.3, and the cast cuts it to 883.
    EXPECT_EQ(random_below(w.world, 1000), 883);
}

TEST(Loot, TheSameSeedRollsTheSameInTwoWorlds) {
    for (std::uint64_t seed : {1u, 77u}) {
        EconomyWorld a(loot_blocks(false), seed), b(loot_blocks(false), seed);
        for (int i = 0; i < 20; ++i) {
            // The tables use different numbers of draws per roll, and the worlds are never reset
            // in between, so a single extra step in one world would shift its later rolls too.
            for (const char* table : {"odds", "chest", "trio"}) {
                EXPECT_EQ(texts(a.call("loot", "roll", {Value::string(table)})),
                          texts(b.call("loot", "roll", {Value::string(table)})));
            }
        }
    }
    // One roll could well match by chance under two seeds, so twenty are joined before comparing.
    // A roll of nothing adds no text, so the two lists may differ in length as well.
    EconomyWorld one(loot_blocks(false), 1), other(loot_blocks(false), 2);
    std::vector<std::string> first, second;
    for (int i = 0; i < 20; ++i) {
        for (auto& t : texts(one.call("loot", "roll", {Value::string("odds")}))) first.push_back(t);
        for (auto& t : texts(other.call("loot", "roll", {Value::string("odds")})))
            second.push_back(t);
    }
    EXPECT_NE(first, second);
}

TEST(Loot, DropNeedsPickupsAndLaysTheRollOnACircle) {
    EconomyWorld bare(loot_blocks(false));
    // Both the table and the pickups block are missing here; the table's error must win.
    EXPECT_EQ(error_of(bare.call(
                  "loot", "drop",
                  {Value::string("nope"), Value::vec3(0, 0, 0), Value::entity(std::nullopt)})),
              "no loot table \"nope\"; add [[loot_entries]] rows with table = \"nope\"");
    // Now the table exists, so the call gets as far as the check for pickups.
    EXPECT_EQ(error_of(bare.call(
                  "loot", "drop",
                  {Value::string("trio"), Value::vec3(0, 0, 0), Value::entity(std::nullopt)})),
              "Loot.drop needs the pickups block; add [blocks.pickups]");

    EconomyWorld w(loot_blocks(true));
    const ScriptId ann = w.join();
    const std::uint64_t before = w.world.random_state;
    auto dropped =
        w.call("loot", "drop", {Value::string("chest"), Value::vec3(1, 2, 3), Value::entity(ann)});
    ASSERT_TRUE(dropped && *dropped);
    const ValueList& spawned = *(*dropped)->as_list();
    // Every bone in a chest roll merges into one pair, hence one pickup, lying exactly on the
    // given point.
    ASSERT_EQ(spawned.size(), 1u);
    const ScriptId pickup = *spawned[0].as_entity()->id;
    EXPECT_EQ(*world::position_of(w.world, pickup), (schema::Vec3{1, 2, 3}));
    EXPECT_EQ(read_pickup(w.world, pickup)->owner, ann);
    // The event carries the table name and the position, not the items.
    EXPECT_EQ(w.events("loot").back().payload,
              (ValueList{Value::string("chest"), Value::vec3(1, 2, 3)}));
    EXPECT_NE(w.world.random_state, before);

    // Three pairs: the first on the point, then 0.6 m out at 2.4 rad steps.
    w.world.random_state = before;
    // Calls drop_as_pickups directly with a handmade roll, since the layout of several pairs needs
    // a known number of them.
    std::vector<std::pair<std::string, std::int64_t>> three = {{"a", 1}, {"b", 1}, {"c", 1}};
    const DropResult laid =
        drop_as_pickups(w.world, world::find_bound_function(w.world, "pickups", "spawn"), three,
                        {1, 2, 3}, Value::entity(std::nullopt));
    ASSERT_EQ(laid.pickups.size(), 3u);
    // Starts at 1 because the first pickup lies in the centre. For i = 1 the expected place is
    // about x 0.56, z 3.41. The tolerance allows for float rounding in the stored position.
    for (std::size_t i = 1; i < 3; ++i) {
        const schema::Vec3 at = *world::position_of(w.world, laid.pickups[i]);
        EXPECT_NEAR(at.x, 1 + 0.6 * std::cos(2.4 * i), 1e-5);
        EXPECT_NEAR(at.z, 3 + 0.6 * std::sin(2.4 * i), 1e-5);
    }
}

// What does not fit lies on the ground for the player; what cannot even be dropped is lost and
// left out of the answer.
TEST(Loot, GiveKeepsWhatFitsAndDropsTheRest) {
    for (const bool pickups : {true, false}) {
        EconomyWorld w(loot_blocks(pickups));
        const ScriptId ann = w.join();
        InventoryState full = empty_bar(5);
        // Fills all five slots: bones at 998 and rocks in the other four. There is room for one
        // more bone and no free slot for a new stack, so of the two bones rolled one fits and one
        // is left.
        for (std::size_t i = 0; i < 5; ++i) {
            full.items[i] = i == 0 ? "bone" : "rock";
            full.counts[i] = i == 0 ? 998 : 1;
        }
        ASSERT_TRUE(write_inventory(w.world, ann, full));
        const auto given =
            texts(w.call("loot", "give", {Value::entity(ann), Value::string("only_bones")}));
        // With pickups, the bone kept and the bone on the ground are counted together; without
        // them, only the one that fitted is reported.
        EXPECT_EQ(given, std::vector<std::string>{pickups ? "bone:2" : "bone:1"}) << pickups;
        // Given is sent once in both cases, even though part of the roll was lost in one of them.
        EXPECT_EQ(w.event_names("loot"), std::vector<std::string>{"Given"});
        if (pickups) {
            ASSERT_EQ(pickup_ids(w.world).size(), 1u);
            const ScriptId left = pickup_ids(w.world)[0];
            const schema::Vec3 p = *world::position_of(w.world, ann);
            EXPECT_EQ(*world::position_of(w.world, left), (schema::Vec3{p.x, p.y - 0.6f, p.z}));
            EXPECT_EQ(read_pickup(w.world, left)->owner, ann);
            // Only the remainder is dropped, not the whole roll.
            EXPECT_EQ(read_pickup(w.world, left)->count, 1);
        }
    }
}

TEST(Loot, RowChecks) {
    // The columns are id, rolls and guaranteed. The second id has a capital letter; the third row
    // repeats "ok" and holds a spec with count 0.
    std::vector<ValueList> heads = {
        {Value::string("ok"), Value::integer(1), Value::list({Value::string("bone:1-3")})},
        {Value::string("Bad"), Value::integer(1), Value::list({})},
        {Value::string("ok"), Value::integer(1),
         Value::list({Value::string("bone:0"), Value::integer(3), Value::string("gem")})},
    };
    const auto head_issues = check_loot_rows("loot", heads);
    // Three issues in total, so neither the integer 3 in the guaranteed list nor the plain "gem"
    // raises one of its own.
    ASSERT_EQ(head_issues.size(), 3u);
    EXPECT_EQ(head_issues[0].path, "loot[1].id");
    EXPECT_EQ(head_issues[0].message, "a loot table id is [a-z0-9_]{1,32}");
    EXPECT_EQ(head_issues[1].message, "duplicate loot table \"ok\"");
    EXPECT_EQ(head_issues[2].path, "loot[2].guaranteed");
    EXPECT_EQ(head_issues[2].message,
              "\"bone:0\" is not an item spec (\"bone\", \"bone:2\" or \"bone:1-3\")");

    // The columns are table, item, weight, min and max. This one row breaks three rules at once:
    // no table name, a capital in the item id, and min 3 above max 2.
    std::vector<ValueList> entries = {
        {Value::string(""), Value::string("Gem"), Value::integer(1), Value::integer(3),
         Value::integer(2)},
    };
    // These rows take indices 1 to 34, so the 33rd entry of "big", the first above the limit of
    // 32, is at index 33.
    for (int i = 0; i < 34; ++i) {
        entries.push_back({Value::string("big"), Value::string("gem"), Value::integer(1),
                           Value::integer(1), Value::integer(1)});
    }
    const auto entry_issues = check_loot_entry_rows("loot_entries", entries);
    // Three issues come from row 0 and one from "big": the limit is reported where it is first
    // passed and not again for the row after it.
    ASSERT_EQ(entry_issues.size(), 4u);
    EXPECT_EQ(entry_issues[0].path, "loot_entries[0].table");
    EXPECT_EQ(entry_issues[0].message, "name the loot table: [a-z0-9_]{1,32}");
    EXPECT_EQ(entry_issues[1].path, "loot_entries[0].item");
    EXPECT_EQ(entry_issues[1].message, "an item id is [a-z0-9_]{1,32}, or \"\" for nothing");
    EXPECT_EQ(entry_issues[2].path, "loot_entries[0].max");
    EXPECT_EQ(entry_issues[2].message, "max is below min");
    EXPECT_EQ(entry_issues[3].path, "loot_entries[33].table");
    EXPECT_EQ(entry_issues[3].message, "loot table \"big\" has more than 32 entries");
}

}  // namespace
}  // namespace morva::blocks
