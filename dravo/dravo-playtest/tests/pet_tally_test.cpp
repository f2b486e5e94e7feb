// The pets lines of a probe run: hatches counted under the egg last offered to the player,
// "?" without an offer, beside the declared odds, and no lines for level-ups alone.

#include "dravo/dravo-playtest/tally/pet_tally.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/pets/reads/pets_context.h"
#include "morva/morva-blocks/live/tests/catalog_world.h"

namespace dravo::playtest {
namespace {

using morva::blocks::BlockEvent;
using morva::schema::Value;
using Lines = std::vector<std::string>;

// A world of the pets block without egg rows: every egg's odds are unknown.
morva::world::World pets_world() {
    return morva::blocks::testing::catalog_world({{"save"}, {"currency"}, {"loot"}, {"pets"}});
}

// The pets event of that context member.
struct Pets {
    const morva::blocks::PetsContext& c;
    BlockEvent operator()(morva::world::EventHandle morva::blocks::PetsContext::*event,
                          std::vector<Value> payload) const {
        return (c.*event).queued(std::move(payload));
    }
};

Value S(const char* s) { return Value::string(s); }
Value E(std::uint32_t id) { return Value::entity(id); }

TEST(PetTally, HatchesCountUnderTheLatestOfferBesideTheOdds) {
    morva::world::World world = pets_world();
    const Pets pets{*morva::blocks::pets_context(world)};
    using C = morva::blocks::PetsContext;
    PetTally t;
    tally_pet_events(
        t, world,
        {pets(&C::offered, {E(1), S("A")}), pets(&C::offered, {E(2), S("B")}),
         pets(&C::offered, {E(2), S("A")}), pets(&C::hatched, {E(2), E(9), S("cat")}),
         pets(&C::hatched, {E(1), E(9), S("cat")}), pets(&C::hatched, {E(1), E(9), S("cat")}),
         pets(&C::hatched, {E(1), E(9), S("fox")}), pets(&C::hatched, {E(3), E(9), S("cat")}),
         // Other shapes and events are not counted.
         pets(&C::hatched, {E(1), S("cat")}), pets(&C::offered, {E(1), E(2)}),
         pets(&C::equipped, {E(1)}), pets(&C::unequipped, {E(1)}), pets(&C::leveled_up, {E(1)}),
         pets(&C::leveled_up, {E(1)})});
    EXPECT_EQ(t.eggs_offered.size(), 2u);
    ASSERT_TRUE(t.egg_odds.contains("A"));
    EXPECT_TRUE(t.egg_odds.at("A").empty());
    EXPECT_EQ(pet_lines(t),
              (Lines{"5 hatches, 1 equips, 2 level-ups", "? 1 hatches: cat 1 (not in the odds)",
                     "A 4 hatches: cat 3 (not in the odds), fox 1 (not in the odds)"}));
    t.egg_odds["A"] = {{"cat", 75}, {"dog", 25}};
    t.egg_odds["?"] = {{"cat", 33.4}};
    EXPECT_EQ(pet_lines(t),
              (Lines{"5 hatches, 1 equips, 2 level-ups", "? 1 hatches: cat 1 (33%)",
                     "A 4 hatches: cat 3 (75%), dog 0 (25%), fox 1 (not in the odds)"}));
}

TEST(PetTally, LevelUpsAloneGiveNoLinesAndNamesCannotForgeOne) {
    morva::world::World world = pets_world();
    const Pets pets{*morva::blocks::pets_context(world)};
    using C = morva::blocks::PetsContext;
    PetTally t;
    tally_pet_events(t, world, {pets(&C::leveled_up, {E(1)})});
    EXPECT_TRUE(pet_lines(t).empty());
    tally_pet_events(
        t, world,
        {pets(&C::offered, {E(1), S("egg\nfail")}), pets(&C::hatched, {E(1), E(2), S("x")})});
    EXPECT_EQ(pet_lines(t), (Lines{"1 hatches, 0 equips, 1 level-ups",
                                   "egg\\nfail 1 hatches: x 1 (not in the odds)"}));
}

}  // namespace
}  // namespace dravo::playtest
