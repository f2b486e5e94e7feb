// The role-playing fields of an item row: what they read and every problem at its key's path.
#include "dravo/dravo-package/bundle/rpg_fields.h"

#include <gtest/gtest.h>

#include <limits>

namespace dravo::package {
namespace {

// Keeps the row beside the problems, because a bad key is reported and the row is still filled in.
struct Read {
    RpgRowDto row;
    Issues problems;
};

// The prefix "items[2]" is passed in as text and starts each expected problem path; no item list
// is involved.
Read read(DataMap keys) {
    Read r;
    r.row = read_rpg_fields(keys, "items[2]", r.problems);
    return r;
}

TEST(RpgFields, KindSlotAndTheirProblems) {
    // The expected numbers are 1 for weapon, 2 for armor, 4 for key and 0 when no kind is known. A
    // valid `kind` wins over a `slot` that disagrees, but an unknown `kind` lets the slot decide:
    // "sword" with slot "weapon" gives 1 and still one problem.
    struct Case {
        const char* name;
        DataMap keys;
        std::uint8_t kind;
        Issues problems;
    } cases[] = {
        {"slot gives the kind", {{"slot", DataValue("armor")}}, 2, {}},
        {"slot against kind",
         {{"kind", DataValue("weapon")}, {"slot", DataValue("armor")}},
         1,
         {{"items[2].slot", "doesn't match kind"}}},
        {"key with a slot",
         {{"kind", DataValue("key")}, {"slot", DataValue("weapon")}},
         4,
         {{"items[2].slot", "doesn't match kind"}}},
        {"unknown kind",
         {{"kind", DataValue("sword")}},
         0,
         {{"items[2].kind", "must be consumable, weapon, armor, accessory or key"}}},
        {"unknown kind with a slot",
         {{"kind", DataValue("sword")}, {"slot", DataValue("weapon")}},
         1,
         {{"items[2].kind", "must be consumable, weapon, armor, accessory or key"}}},
        {"kind number", {{"kind", DataValue(3.0)}}, 0, {{"items[2].kind", "must be a string"}}},
        {"bad slot",
         {{"slot", DataValue("ring")}},
         0,
         {{"items[2].slot", "must be weapon, armor or accessory"}}},
    };
    for (const Case& c : cases) {
        const Read r = read(c.keys);
        EXPECT_EQ(r.row.kind, c.kind) << c.name;
        EXPECT_EQ(r.problems, c.problems) << c.name;
    }
}

TEST(RpgFields, StatsNumbersFlagsAndUsableDefaults) {
    const Read r = read({{"stats", DataValue(DataMap{{"atk", DataValue(3.0)},
                                                     {"luck", DataValue(1.0)},
                                                     {"def", DataValue(2.5)}})},
                         {"heal", DataValue(30.0)},
                         {"price", DataValue(std::numeric_limits<double>::infinity())},
                         {"revive", DataValue("yes")},
                         {"skill", DataValue(1.0)},
                         {"battle", DataValue(false)},
                         {"icon", DataValue(7.0)}});
    // One bad stat doesn't spoil the table: `atk` is read as 3, while `def`, given as 2.5, stays
    // 0.
    EXPECT_EQ(r.row.atk, 3);
    EXPECT_EQ(r.row.def, 0);
    EXPECT_EQ(r.row.heal, 30);
    EXPECT_EQ(r.row.price, 0);
    // `battle` is false because the row says so. `field` has no key and comes out true for this
    // healing item.
    EXPECT_FALSE(r.row.battle);
    EXPECT_TRUE(r.row.field);
    // The comparison includes order: stat problems come first, in the order of the table's keys.
    // The numeric `icon` adds no problem.
    EXPECT_EQ(r.problems,
              (Issues{{"items[2].stats.luck", "unknown stat; stats are hp, mp, atk, def, mag, spd"},
                      {"items[2].stats.def", "must be a whole number"},
                      {"items[2].price", "must be a whole number"},
                      {"items[2].revive", "must be true or false"},
                      {"items[2].skill", "must be a string"}}));
    EXPECT_EQ(read({{"stats", DataValue(4.0)}}).problems,
              (Issues{{"items[2].stats", "must be a table like { atk = 3 }"}}));
    // A weapon is not usable by default, even with a `heal` value.
    const Read weapon = read({{"kind", DataValue("weapon")}, {"heal", DataValue(5.0)}});
    EXPECT_FALSE(weapon.row.battle || weapon.row.field);
    EXPECT_FALSE(read({{"skill", DataValue("")}}).row.battle);
    // A skill name makes the item usable in battle without a `battle` key.
    EXPECT_TRUE(read({{"skill", DataValue("fire")}}).row.battle);
}

}  // namespace
}  // namespace dravo::package
