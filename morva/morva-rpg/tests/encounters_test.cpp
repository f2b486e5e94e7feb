/*
 * Feeds fixed rolls to the encounter rules in place of random draws, so the step countdown and the
 * troop choice can be checked against exact results.
 */
#include "morva/morva-rpg/battle/encounters.h"

#include <gtest/gtest.h>

namespace morva::rpg {
namespace {

constexpr double just_under_one = 0.9999999999999999;

TEST(EncounterCountdown, RollsAroundTheSteps) {
    // For 30 steps and rolls 0.5 and 0.25, 0.75 * 30 = 22.5 rounds to 23, and the added 1 gives
    // 24. Rolls are clamped to 0..1, and a result past 32 bits stops at 4294967295.
    struct Case {
        std::uint32_t steps;
        double u1, u2;
        std::uint32_t expected;
    } cases[] = {
        {0, 0.5, 0.5, 0},
        {30, 0, 0, 1},
        {30, just_under_one, just_under_one, 61},
        {30, 0.5, 0.25, 24},
        {30, -4, 9, 31},
        {4294967295u, 1, 1, 4294967295u},
        {2147483648u, 0.5, 0.5, 2147483649u},
        {2147483648u, 0.9, 0.9, 3865470567u},
        {2147483648u, 1, 1, 4294967295u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encounter_countdown(c.steps, c.u1, c.u2), c.expected)
            << c.steps << " " << c.u1 << " " << c.u2;
    }
}

TEST(WeightedTroop, PicksByWeight) {
    const std::vector<WeightedTroop> troops{{"a", 3}, {"none", 0}, {"b", 1}, {"zero", 0}};
    // The weights sum to 4, so 0.75 lands on 3, the first point past a's share. A roll of 1 must
    // stay on b and not reach the zero-weight last row.
    struct Case {
        double u;
        std::optional<std::string> expected;
    } cases[] = {{0, "a"}, {0.7499, "a"}, {0.75, "b"}, {just_under_one, "b"},
                 {1, "b"}, {-1, "a"},     {7, "b"}};
    for (const Case& c : cases) EXPECT_EQ(weighted_troop(troops, c.u), c.expected) << c.u;
    EXPECT_EQ(weighted_troop({}, 0.5), std::nullopt);
    EXPECT_EQ(weighted_troop({{"a", 0}}, 0.5), std::nullopt);
    // Weights past 32 bits in sum are summed wide.
    const std::vector<WeightedTroop> big{{"a", 4294967295u}, {"b", 4294967295u}};
    // 8589934590 * 0.75 is past a's share; a sum wrapped to 32 bits would pick a.
    EXPECT_EQ(weighted_troop(big, 0.75), "b");
}

}  // namespace
}  // namespace morva::rpg
