/*
 * Checks how party members get their stats, gain levels, change gear, and join or leave. Most
 * tests take a fresh fixture database, build members from its hero rows, and alter one value to
 * reach an edge case. Stats are derived from the hero row, the level and the gear, while current
 * hit points and magic points are stored in the member. Many assertions therefore compare that
 * stored state before and after a change in level or gear.
 */
#include "morva/morva-rpg/party/party.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>

#include "morva/morva-rpg/tests/fixture.h"

namespace morva::rpg {
namespace {

using testing::small_database;
constexpr std::int64_t i64_max = std::numeric_limits<std::int64_t>::max();

TEST(XpCurve, ThresholdsFollowTheCurve) {
    // The threshold is 10 * level * level * curve, rounded: level 9 at curve 1 gives 810, and 0.5
    // becomes 1. Negative and NaN curves give 0, and a huge one stops at the 64-bit maximum.
    struct Case {
        std::uint32_t level;
        double curve;
        std::int64_t expected;
    } cases[] = {
        {1, 1.0, 10},         {2, 1.0, 40},  {3, 1.0, 90},
        {9, 1.0, 810},        {2, 0.25, 10}, {1, 0.05, 1},
        {1, 0.0, 0},          {5, -2.0, 0},  {1, std::numeric_limits<double>::quiet_NaN(), 0},
        {99, 1e300, i64_max},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xp_to_next(c.level, c.curve), c.expected) << c.level << " " << c.curve;
    }
}

TEST(HeroStats, BaseGrowthAndGearWithFloors) {
    const RpgDatabase db = small_database();
    // The trailing numbers are experience, hit points, magic points and level.
    PartyMember knight{"knight", "sword", "", "", 0, 1, 0, 3};
    // Two levels gained: 30 + 10 hp, 12 + 4 + 5 atk.
    EXPECT_EQ(hero_stats(knight, db), (HeroStats{40, 7, 21, 12, 2, 8}));
    knight.weapon = "";
    knight.armor = "heavy";
    knight.accessory = "nothing such";
    // Attack is 12 + 4 - 30 = -14 and is floored to 0, while hit points are 40 - 20 = 20. The
    // unknown accessory adds nothing.
    EXPECT_EQ(hero_stats(knight, db), (HeroStats{20, 7, 0, 21, 2, 6}));
    knight.armor = "";
    knight.level = 1;
    knight.id = "knight";
    RpgDatabase weak = db;
    weak.heroes[0].base[0] = -5;
    // Maximum hit points have a floor of 1, not 0, so a living hero stays possible even with bad
    // data.
    EXPECT_EQ(hero_stats(knight, weak).max_hp, 1);
    // A member whose hero row is gone gets the bare floors instead of an error.
    EXPECT_EQ(hero_stats(PartyMember{"gone"}, db), (HeroStats{1, 0, 0, 0, 0, 0}));
}

TEST(HeroStats, SaturatesInsteadOfWrapping) {
    RpgDatabase db = small_database();
    db.heroes[0].growth[2] = i64_max / 2;
    // Adding 49 levels of -1 to the lowest 64-bit value must stay at that value. A wrap would turn
    // it into a huge positive defence that the floor at 0 couldn't catch.
    db.heroes[0].base[3] = std::numeric_limits<std::int64_t>::min();
    db.heroes[0].growth[3] = -1;
    PartyMember m{"knight", "sword", "", "", 0, 1, 0, 50};
    const HeroStats s = hero_stats(m, db);
    EXPECT_EQ(s.atk, i64_max);
    EXPECT_EQ(s.def, 0);
}

TEST(NewMember, StartsAtItsLevelThresholdWithFullStats) {
    const RpgDatabase db = small_database();
    const PartyMember mage = new_party_member(db.heroes[1], db);
    EXPECT_EQ(mage.level, 3u);
    // Experience is a running total, so a level 3 starter begins with the 40 needed to leave level
    // 2; starting at 0 would put it behind its own level.
    EXPECT_EQ(mage.xp, 40);
    EXPECT_EQ(mage.hp, 18);
    EXPECT_EQ(mage.mp, 20);
    const PartyMember knight = new_party_member(db.heroes[0], db);
    EXPECT_EQ(knight.weapon, "sword");
    EXPECT_EQ(knight.xp, 0);
    RpgDatabase zero = db;
    // Start levels outside 1..99 are clamped to the nearer end.
    zero.heroes[0].level = 0;
    EXPECT_EQ(new_party_member(zero.heroes[0], zero).level, 1u);
    zero.heroes[0].level = 500;
    EXPECT_EQ(new_party_member(zero.heroes[0], zero).level, 99u);
}

TEST(GainXp, LevelsUpWithLearnedSkills) {
    const RpgDatabase db = small_database();
    PartyMember knight = new_party_member(db.heroes[0], db);
    knight.hp = 10;
    // The total is compared with each threshold and not spent: 45 passes 10 and 40 but not 90, so
    // the knight stops at level 3.
    auto lines = gain_xp(knight, 45, db);  // 10 for level 2, 40 for level 3
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (LevelLine{"knight", 2, {}}));
    EXPECT_EQ(lines[1], (LevelLine{"knight", 3, {"bash", "guard_up"}}));
    // Current hit points rise by what the maximum gained, 10 + 5 + 5, rather than being refilled.
    EXPECT_EQ(knight.hp, 20);
    EXPECT_EQ(knight.mp, 7);
    // A negative gain is ignored, so experience can't fall.
    EXPECT_TRUE(gain_xp(knight, -100, db).empty());
    EXPECT_EQ(knight.xp, 45);

    PartyMember down = new_party_member(db.heroes[0], db);
    down.hp = 0;
    gain_xp(down, 10, db);
    // Levelling doesn't revive a fallen hero, though its magic points still rise from 5 to 6.
    EXPECT_EQ(down.hp, 0);
    EXPECT_EQ(down.mp, 6);
}

TEST(GainXp, CapsAtLevel99AndKeepsCounting) {
    const RpgDatabase db = small_database();
    PartyMember mage = new_party_member(db.heroes[1], db);
    // Level 3 to 99 makes 96 lines. The later gain of 5 leaves the total at its maximum instead of
    // wrapping.
    EXPECT_EQ(gain_xp(mage, i64_max, db).size(), 96u);
    EXPECT_EQ(mage.level, 99u);
    EXPECT_TRUE(gain_xp(mage, 5, db).empty());
    EXPECT_EQ(mage.xp, i64_max);

    RpgDatabase flat = db;
    flat.heroes[0].curve = 0;
    PartyMember knight = new_party_member(flat.heroes[0], flat);
    // With a zero curve each threshold is 0, so even a gain of 0 climbs from 1 to 99; the level
    // cap is what ends the climb.
    EXPECT_EQ(gain_xp(knight, 0, flat).size(), 98u);

    // Without a hero row there is no curve to level by, but the experience is still added.
    PartyMember gone{"gone", "", "", "", 5, 1, 1, 1};
    EXPECT_TRUE(gain_xp(gone, 1000, db).empty());
    EXPECT_EQ(gone.xp, 1005);
}

TEST(Equip, CutsButNeverRaisesHpAndMp) {
    const RpgDatabase db = small_database();
    PartyMember knight = new_party_member(db.heroes[0], db);
    ASSERT_EQ(knight.hp, 30);
    auto old = equip_item(knight, "heavy", db);
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(*old, "");
    EXPECT_EQ(knight.armor, "heavy");
    // Heavy armor lowers the maximum from 30 to 10 and the current value follows. The ring then
    // lifts the maximum to 25, but the hero keeps 10, so swapping gear can't heal.
    EXPECT_EQ(knight.hp, 10);
    EXPECT_EQ(*equip_item(knight, "ring", db), "");
    EXPECT_EQ(knight.hp, 10);
    // The item that was in the slot comes back, even when it is the same one; an empty slot gives
    // an empty string.
    EXPECT_EQ(*equip_item(knight, "sword", db), "sword");

    for (const char* bad : {"potion", "key", "nothing"}) {
        PartyMember before = knight;
        auto refused = equip_item(knight, bad, db);
        ASSERT_FALSE(refused.has_value()) << bad;
        EXPECT_EQ(refused.error(), fmt::format("\"{}\" can't be equipped", bad));
        // A refusal must leave the member exactly as it was.
        EXPECT_EQ(knight, before);
    }
}

TEST(Recruit, ChecksInOrder) {
    const RpgDatabase db = small_database();
    Party party;
    // A successful check also adds the hero, so the party is already at its limit of 1 for the
    // cases below.
    EXPECT_EQ(check_recruit(party, "knight", db, 1), std::nullopt);
    struct Case {
        const char* hero;
        std::uint32_t max;
        const char* message;
    } cases[] = {
        {"ghost", 1, "no hero \"ghost\""},
        {"knight", 1, "Knight is already in the party"},
        {"mage", 1, "the party is full (1)"},
    };
    // Each case meets a full party, yet an unknown hero is reported first, then a duplicate, and
    // only then the lack of room.
    for (const Case& c : cases) {
        EXPECT_EQ(check_recruit(party, c.hero, db, c.max), c.message);
        EXPECT_EQ(party.size(), 1u);
    }
    EXPECT_EQ(check_recruit(party, "mage", db, 4), std::nullopt);
    EXPECT_EQ(party.back().id, "mage");

    EXPECT_EQ(party_remove(party, "ghost"), std::nullopt);
    EXPECT_EQ(party.size(), 2u);
    auto removed = party_remove(party, "knight");
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->id, "knight");
    EXPECT_FALSE(party_has(party, "knight"));
}

TEST(PartyRules, SkillsAndFullHeal) {
    const RpgDatabase db = small_database();
    Party party{new_party_member(db.heroes[0], db), new_party_member(db.heroes[1], db)};
    EXPECT_EQ(hero_skills(party[0], db), (std::vector<std::string>{"attack"}));
    party[0].level = 5;
    // Ids come back by level alone, without checking that a skill row exists.
    EXPECT_EQ(hero_skills(party[0], db),
              (std::vector<std::string>{"attack", "bash", "guard_up", "missing"}));
    party[0].hp = 0;
    party[1].mp = 1;
    // The level was written directly, so the refill has to use fresh stats: 30 + 4 * 5 = 50 hit
    // points, even for a fallen hero.
    refresh_party_stats(party, db);
    EXPECT_EQ(party[0].hp, hero_stats(party[0], db).max_hp);
    EXPECT_EQ(party[1].mp, 20);
}

TEST(TableWords, ExactTextsOnly) {
    EXPECT_EQ(item_kind_from_text("accessory"), 3);
    EXPECT_EQ(item_kind_from_text("Weapon"), std::nullopt);
    // Slots count from 0 while item kinds count from 1, so armor is slot 1 but kind 2.
    EXPECT_EQ(slot_from_text("armor"), 1);
    EXPECT_EQ(slot_from_text("key"), std::nullopt);
    EXPECT_EQ(skill_kind_from_text("heal"), SkillKind::Heal);
    EXPECT_EQ(target_kind_from_text("self"), TargetKind::Me);
    EXPECT_EQ(target_kind_from_text("me"), std::nullopt);
}

TEST(SkillLookup, BuiltInsUnlessTheGameHasThem) {
    RpgDatabase db = small_database();
    // The fixture has no attack or defend row, so these come from the built-in skills; a row with
    // the same id in the database takes precedence, as the change from 100 to 7 shows.
    EXPECT_EQ(skill_by_id(db, "attack")->power, 100);
    EXPECT_EQ(skill_by_id(db, "defend")->target, TargetKind::Me);
    EXPECT_EQ(skill_by_id(db, "nothing"), std::nullopt);
    db.skills.push_back(testing::skill("attack", SkillKind::Magic, TargetKind::Enemies, 7));
    EXPECT_EQ(skill_by_id(db, "attack")->power, 7);
}

}  // namespace
}  // namespace morva::rpg
