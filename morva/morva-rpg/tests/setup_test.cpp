/*
 * Checks how database rows and a party become the fighters, bag and skills of a battle, and how
 * results are read back from it. Troop setup returns either the enemies or an error message,
 * whereas hero setup skips what it can't use. The last test joins both into a new battle, alters
 * it by hand and reads the values that a caller would carry back to the party.
 */
#include "morva/morva-rpg/battle/setup.h"

#include <gtest/gtest.h>

#include "morva/morva-rpg/battle/battle_state.h"
#include "morva/morva-rpg/tests/fixture.h"

namespace morva::rpg {
namespace {

using testing::small_database;

std::vector<float> places(const TroopSetup& setup) {
    std::vector<float> out;
    for (const Fighter& f : setup.enemies) out.push_back(f.x);
    return out;
}

// Without given positions, members spread evenly from -0.7 to 0.7, and a lone one stands at 0.
// Given positions are clamped to -1..1, so 2.5 becomes 1 and -3 becomes -1.
TEST(TroopSetup, PlacesMembersSpreadOrGiven) {
    const RpgDatabase db = small_database();
    struct Case {
        const char* troop;
        std::vector<float> x;
    } cases[] = {
        {"three", {-0.7f, 0.0f, 0.7f}},
        {"pair", {-0.7f, 0.7f}},
        {"one", {0.0f}},
        {"placed", {1.0f, 0.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        auto setup = troop_setup(db, c.troop);
        ASSERT_TRUE(setup) << c.troop;
        const auto got = places(*setup);
        ASSERT_EQ(got.size(), c.x.size()) << c.troop;
        // Spread places are computed in floating point, so they are compared with a tolerance.
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.x[i], 1e-6) << c.troop;
    }
}

TEST(TroopSetup, RefusesMissingRows) {
    const RpgDatabase db = small_database();
    // One unknown enemy refuses the whole troop, although its slime is valid; the message names
    // the enemy at fault.
    struct Case {
        const char* troop;
        const char* message;
    } cases[] = {
        {"nope", "no troop \"nope\""},
        {"empty", "troop \"empty\" has no members"},
        {"ghosts", "troop \"ghosts\" names no enemy \"ghost\""},
    };
    for (const Case& c : cases) {
        auto setup = troop_setup(db, c.troop);
        ASSERT_FALSE(setup) << c.troop;
        EXPECT_EQ(setup.error(), c.message);
    }
}

TEST(TroopSetup, EnemiesStartUnhurtWithFloors) {
    const RpgDatabase db = small_database();
    auto setup = troop_setup(db, "pair");
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->background, "cave.png");
    const Fighter& bat = setup->enemies[1];
    EXPECT_EQ(bat.name, "bat");  // an empty name shows the id
    // The row has 0 hit points and -3 experience. The floor of 1 keeps the bat from starting the
    // battle already fallen, and winning can't take experience away.
    EXPECT_EQ(bat.max_hp, 1);
    EXPECT_EQ(bat.hp, 1);
    EXPECT_EQ(bat.xp, 0);
    // The action naming an unknown skill is left out.
    ASSERT_EQ(bat.actions.size(), 2u);
    // The remaining actions keep their order from the row.
    EXPECT_EQ(bat.actions[0].row.id, "bite");
    EXPECT_EQ(bat.actions[1].row.id, "fire");
    EXPECT_EQ(setup->enemies[0].weak, (std::vector<std::string>{"fire"}));
}

TEST(HeroSetup, HeroesCarryWoundsAndTheBagKeepsBattleItems) {
    const RpgDatabase db = small_database();
    Party party{new_party_member(db.heroes[0], db), PartyMember{"gone"},
                new_party_member(db.heroes[1], db)};
    // A fallen hero enters the battle still fallen, while 500 hit points are cut to the maximum of
    // 18.
    party[0].hp = 0;
    party[2].hp = 500;
    party[2].level = 1;  // below the start level: no growth, and no skills past level 1
    // The sword isn't a battle item, nothing has no row and the first bomb has a count of 0, so
    // all three are dropped. The two potion entries stay separate.
    const HeroSetup setup = hero_setup(
        party, db,
        {{"potion", 2}, {"sword", 1}, {"nothing", 3}, {"bomb", 0}, {"potion", 1}, {"bomb", 1}});
    // The member without a hero row is skipped, so the mage is at index 1 here but at index 2 in
    // the party. Code that writes results back by position has to allow for that.
    ASSERT_EQ(setup.heroes.size(), 2u);
    EXPECT_EQ(setup.heroes[0].hp, 0);
    // The knight has no portrait, so its sprite is used; the mage's portrait wins over its sprite.
    EXPECT_EQ(setup.heroes[0].picture, "knight.png");
    EXPECT_EQ(setup.heroes[1].hp, 18);
    EXPECT_EQ(setup.heroes[1].picture, "mage_face.png");
    ASSERT_EQ(setup.heroes[1].skills.size(), 2u);
    EXPECT_EQ(setup.heroes[0].skills[0].id, "attack");
    ASSERT_EQ(setup.bag.size(), 3u);
    EXPECT_EQ(setup.bag[0].row.id, "potion");
    EXPECT_EQ(setup.bag[1].row.id, "potion");
    EXPECT_EQ(setup.bag[2].row.id, "bomb");
    // The bomb's skill is supplied here because the battle needs the row even if no hero knows
    // fire.
    ASSERT_EQ(setup.item_skills.size(), 1u);
    EXPECT_EQ(setup.item_skills[0].id, "fire");
}

TEST(BattleReadBack, HpMpAndUsedItemsInByteOrder) {
    const RpgDatabase db = small_database();
    Party party{new_party_member(db.heroes[0], db)};
    auto troop = troop_setup(db, "one");
    ASSERT_TRUE(troop);
    Battle b = new_battle(hero_setup(party, db, {}), *troop, {}, true, 1);
    b.heroes[0].hp = 7;
    b.used_items = {{"potion", 2}, {"Ether", 1}, {"bomb", 1}};
    EXPECT_EQ(hero_hp_mp(b), (std::vector<std::pair<std::int64_t, std::int64_t>>{{7, 5}}));
    // Names sort by byte value, so the capital E (69) comes before b (98) and p (112).
    EXPECT_EQ(used_item_counts(b), (std::vector<std::pair<std::string, std::uint64_t>>{
                                       {"Ether", 1}, {"bomb", 1}, {"potion", 2}}));
    // A new battle has one pick place per hero and waits for picks in round 1.
    EXPECT_EQ(b.picks.size(), 1u);
    EXPECT_EQ(b.round, 1u);
    EXPECT_TRUE(is_choosing(b));
}

}  // namespace
}  // namespace morva::rpg
