// The client's burst and beam rings: their bounds, the shared seed stepped once per filed
// record (never for a dropped one), the preset's particle count and the clamps.
#include <gtest/gtest.h>

#include <limits>

#include "morva/morva-client/fx.h"

namespace morva::client {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();

TEST(FxRings, SeedsStepPerFiledRecord) {
    ClientFx fx;
    // An infinite position gets the whole record dropped, while the infinite scale further down is
    // replaced by 1 and its burst is kept.
    push_burst(fx, 2, {inf, 0, 0}, std::nullopt, 1, 5);
    EXPECT_TRUE(fx.bursts.empty());
    EXPECT_EQ(fx.seed, 0u) << "a dropped burst leaves the seed";
    push_burst(fx, 2, {1, 2, 3}, schema::Rgb{1, 0, 0}, inf, 7);
    // Zero duration and width are raised to the minimums checked below, 0.05 and 0.02.
    push_beam(fx, {0, 0, 0}, {0, 0, 1}, std::nullopt, 0, 0, 8);
    push_beam(fx, {0, 0, 0}, {0, inf, 1}, std::nullopt, 1, 1, 9);
    ASSERT_EQ(fx.bursts.size(), 1u);
    ASSERT_EQ(fx.beams.size(), 1u);
    EXPECT_EQ(fx.bursts[0].seed, 0x9E3779B9u);
    EXPECT_EQ(fx.bursts[0].particles, 60u) << "explosion";
    EXPECT_EQ(fx.bursts[0].scale, 1.0f);
    EXPECT_EQ(fx.bursts[0].at_ms, 7u);
    // Second step of the seed that bursts and beams share: twice 0x9E3779B9 is 0x13C6EF372, of
    // which 32 bits keep 0x3C6EF372.
    EXPECT_EQ(fx.beams[0].seed, 0x3C6EF372u);
    EXPECT_EQ(fx.beams[0].duration, 0.05f);
    EXPECT_EQ(fx.beams[0].width, 0.02f);
    EXPECT_EQ(fx.seed, 0x3C6EF372u);
}

TEST(FxRings, TheOldestGoPastTheBounds) {
    ClientFx fx;
    // One burst more than the ring holds: the one with x 0 goes, and x 1 to 512 stay.
    for (int i = 0; i < 513; ++i) push_burst(fx, 14, {float(i), 0, 0}, std::nullopt, 1, 0);
    ASSERT_EQ(fx.bursts.size(), max_bursts);
    EXPECT_EQ(fx.bursts.front().position.x, 1.0f) << "bursts 2 to 513 remain";
    EXPECT_EQ(fx.bursts.back().position.x, 512.0f);
    EXPECT_EQ(fx.bursts.back().particles, 6u) << "motes";
    for (int i = 0; i < 33; ++i) push_beam(fx, {float(i), 0, 0}, {0, 0, 0}, std::nullopt, 1, 1, 0);
    ASSERT_EQ(fx.beams.size(), max_beams);
    EXPECT_EQ(fx.beams.front().from.x, 1.0f);
    // 513 bursts and 33 beams make 546 steps, evicted records included; the unsigned product wraps
    // just as the stepped seed does.
    EXPECT_EQ(fx.seed, 0x9E3779B9u * 546u);
}

}  // namespace
}  // namespace morva::client
