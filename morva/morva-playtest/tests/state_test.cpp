// Bot state from seeds, the shared terms (ticks, draws, turning, toggles, nearest) and cell
// novelty.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "morva/morva-playtest/state/bot_state.h"

namespace morva::playtest {
namespace {

TEST(BotState, PersonalityComesFromTheSeedAlone) {
    // The last seed equals the constant that is xored into the seed for the personality, so it
    // makes that state zero. Seeds 0 and all ones cover the other extremes.
    for (std::uint64_t seed : {0ull, 1ull, 42001ull, 42002ull, ~0ull, 0x5EED0FA9E7504A1Bull}) {
        const BotState a = new_bot_state(seed);
        const BotState b = new_bot_state(seed);
        EXPECT_EQ(a.skill, b.skill);
        EXPECT_EQ(a.style, b.style);
        EXPECT_EQ(a.reaction_time, b.reaction_time);
        EXPECT_EQ(a.clock_offset, b.clock_offset);
        EXPECT_GE(a.skill, 0.35f);
        EXPECT_LT(a.skill, 0.95f);
        EXPECT_GE(a.reaction_time, 0.155f - 1e-6f);
        EXPECT_LE(a.reaction_time, 0.455f + 1e-6f);
        EXPECT_GE(a.clock_offset, 0.0f);
        EXPECT_LT(a.clock_offset, 60.0f);
        EXPECT_LE(a.style, 3);
        // The two generators start from different states, so noise draws do not use up or repeat
        // the draws taken from rng.
        EXPECT_EQ(a.rng, seed);
        EXPECT_EQ(a.noise_rng, seed ^ 0x0A1F7E57C0DE9A75ull);
        EXPECT_EQ(a.menu_own, 2);
        EXPECT_FALSE(a.fill_bot);
        EXPECT_EQ(a.explore.fall_watch.state, 2);
        EXPECT_TRUE(new_fill_bot_state(seed).fill_bot);
    }
}

TEST(BotState, PersonalityMatchesTheMixOfTheSeed) {
    // Seed 0: the personality state is the xor constant itself; output k mixes s + k × golden.
    const std::uint64_t s = 0x5EED0FA9E7504A1Bull;
    // Skill takes the first output and style the second, so drawing in another order would change
    // the bot that a seed gives.
    const std::uint64_t o1 = splitmix_mix(s + 0x9E3779B97F4A7C15ull);
    const std::uint64_t o2 = splitmix_mix(s + 2 * 0x9E3779B97F4A7C15ull);
    const BotState bot = new_bot_state(0);
    // The top 24 bits fit a float exactly, and dividing by 2^24 puts them in [0, 1), so skill lies
    // in [0.35, 0.95). The low two bits of the second output give a style from 0 to 3.
    EXPECT_EQ(bot.skill, 0.35f + 0.6f * static_cast<float>(o1 >> 40) / 16777216.0f);
    EXPECT_EQ(bot.style, o2 & 3u);
    // Different seeds give different bots.
    EXPECT_NE(new_bot_state(1001).clock_offset, new_bot_state(1002).clock_offset);
}

TEST(BotTerms, SplitMixDraws) {
    // The first outputs of SplitMix64 from state 0.
    std::uint64_t state = 0;
    EXPECT_EQ(draw(state), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(draw(state), 0x6E789E6AA1B965F4ull);
    // The state is a plain counter that grows by the golden constant at each draw, wrapping at 64
    // bits. The mixing touches the output alone.
    EXPECT_EQ(state, 2 * 0x9E3779B97F4A7C15ull);
    EXPECT_EQ(uniform_of(0), 0.0f);
    // A plain conversion of all 64 bits to float would round this value up to 2^64 and give
    // exactly 1.
    EXPECT_LT(uniform_of(~0ull), 1.0f);
    std::uint64_t u = 7;
    const float x = uniform_between(u, 2.0f, 4.0f);
    EXPECT_GE(x, 2.0f);
    EXPECT_LT(x, 4.0f);
}

TEST(BotTerms, TicksForSeconds) {
    struct Case {
        double seconds;
        std::uint32_t rate;
        std::uint32_t ticks;
    };
    // Halves round up (0.5 s at 3 Hz is 1.5, so 2), negative and NaN times give 0, and large ones
    // stop at the maximum. 4294967040 is the largest float below 2^32, and anything past it gives
    // the maximum.
    const Case cases[] = {
        {1.5, 20, 30},
        {0.5, 3, 2},
        {0.5, 1, 1},
        {0.4, 1, 0},
        {-1.0, 20, 0},
        {std::nan(""), 20, 0},
        {1e12, 20, 4294967295u},
        {4294967040.0, 1, 4294967040u},
        {4294967041.0, 1, 4294967295u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ticks_for(c.seconds, c.rate), c.ticks) << c.seconds << " s at " << c.rate;
    }
    EXPECT_EQ(rate_of(0), 1u);
    // Even a wait of zero gives one tick, so a deadline set this way lies after the current tick.
    EXPECT_EQ(ticks_ahead(0.0, 20), 1u);
    EXPECT_EQ(ticks_ahead(2.0, 20), 40u);
}

TEST(BotTerms, BotTickAddsTheClockOffset) {
    BotState bot;
    // At 20 Hz the offset is 30 ticks, so tick 10 reads as 40. The sum wraps at 32 bits: the
    // highest tick plus 30 is 29.
    bot.clock_offset = 1.5f;
    EXPECT_EQ(bot_now(bot, 10, 20), 40u);
    EXPECT_EQ(bot_now(bot, 10, 0), 12u);            // rate 0 counts as 1: round(1.5) = 2
    EXPECT_EQ(bot_now(bot, 0xFFFFFFFFu, 20), 29u);  // wraps
}

TEST(BotTerms, YawTurningAndFacing) {
    constexpr float pi = std::numbers::pi_v<float>;
    // Yaw 0 looks along −Z and grows toward −X.
    EXPECT_NEAR(yaw_toward({0, 0, 0}, {0, 0, -5}), 0.0f, 1e-6f);
    EXPECT_NEAR(yaw_toward({0, 0, 0}, {-5, 0, 0}), pi / 2, 1e-6f);
    EXPECT_NEAR(wrap_angle(3 * pi), pi, 1e-5f);
    EXPECT_NEAR(wrap_angle(-2.5f * pi), -pi / 2, 1e-5f);
    // Half a turn a second: at 10 Hz at most 0.314 rad a tick.
    const Turn slow = turn_toward({0, 0, 0}, 0.0f, {-5, 0, 0}, 10);
    EXPECT_NEAR(slow.yaw, pi / 10, 1e-6f);
    EXPECT_FALSE(slow.facing);
    // The remaining 0.1 rad is less than one tick's step of 0.314, so the turn ends on the target
    // instead of overshooting it.
    const Turn close = turn_toward({0, 0, 0}, 0.1f, {0, 0, -5}, 10);
    EXPECT_NEAR(close.yaw, 0.0f, 1e-6f);
    EXPECT_TRUE(close.facing);
    EXPECT_NEAR(pitch_toward({0, 0, 0}, {0, 1.5f, -4}), 0.0f, 1e-6f);
}

TEST(BotTerms, TogglePressesEveryOtherTick) {
    std::uint8_t t = 0;
    EXPECT_TRUE(toggle(t, true));
    EXPECT_FALSE(toggle(t, true));
    EXPECT_TRUE(toggle(t, true));
    // Letting go clears the stored byte, so the next wanted press fires at once instead of falling
    // on a skipped tick.
    EXPECT_FALSE(toggle(t, false));
    EXPECT_EQ(t, 0);
    EXPECT_TRUE(toggle(t, true));
}

TEST(BotTerms, NearestKeepsTheFirstOfEqualOnes) {
    // The second and third points tie at 3 m and the earlier one wins. The last is 9.2 m away in
    // space but 2 m on the ground, so the horizontal search picks it.
    const Vec3 points[] = {{5, 0, 0}, {0, 0, 3}, {-3, 0, 0}, {0, 9, 2}};
    EXPECT_EQ(nearest(points, {0, 0, 0}, 10.0f), (Vec3{0, 0, 3}));
    EXPECT_EQ(nearest(points, {0, 0, 0}, 2.0f), std::nullopt);
    EXPECT_EQ(nearest_horizontal(points, {0, 0, 0}, 10.0f), (Vec3{0, 9, 2}));
}

TEST(BotState, CellNovelty) {
    BotState bot;
    EXPECT_EQ(cell_novelty(bot, {1, 1, 1}), 1.0f);
    bot.explore.visited_set.insert(cell_of({1, 1, 1}));
    EXPECT_EQ(cell_novelty(bot, {2.9f, 1.4f, 0.1f}), 0.0f);  // same cell
    EXPECT_EQ(cell_novelty(bot, {4, 1, 1}), 0.5f);           // one visited neighbour
    bot.explore.visited_set.insert(cell_of({4, 2, 4}));
    // Novelty is 1 / (1 + visited neighbours) for an unvisited cell: one neighbour gives 1/2 and
    // two give 1/3. A visited cell gives 0.
    EXPECT_NEAR(cell_novelty(bot, {4, 1, 1}), 1.0f / 3.0f, 1e-6f);
    EXPECT_EQ(cell_novelty(bot, {30, 1, 1}), 1.0f);
    // Coordinates round down, not toward zero, or the cells on both sides of the origin would
    // merge.
    EXPECT_EQ(cell_of({-0.1f, -0.1f, 7}), (Cell{-1, -1, 2}));
    // Converting NaN or an out-of-range float to an integer is undefined in C++, so these inputs
    // need fixed results: 0 for NaN and the integer limits for the others.
    EXPECT_EQ(cell_of({std::nanf(""), 1e30f, -1e30f}),
              (Cell{0, std::numeric_limits<std::int32_t>::max(),
                    std::numeric_limits<std::int32_t>::min()}));
}

}  // namespace
}  // namespace morva::playtest
