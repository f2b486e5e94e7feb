#include "lib/base/float_narrow.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(FloatNarrow, FollowsIeeeRoundingAtTheEdges) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float max = std::numeric_limits<float>::max();
    EXPECT_EQ(narrow_to_f32(0.1), 0.1f);
    EXPECT_EQ(narrow_to_f32(-2.5), -2.5f);
    EXPECT_EQ(narrow_to_f32(1e300), inf);
    EXPECT_EQ(narrow_to_f32(-1e300), -inf);
    EXPECT_EQ(narrow_to_f32(static_cast<double>(max) * 1.0000000001), max);  // rounds down
    EXPECT_EQ(narrow_to_f32(0x1.ffffffp127), inf);                           // halfway rounds up
    EXPECT_EQ(narrow_to_f32(std::numeric_limits<double>::infinity()), inf);
    EXPECT_TRUE(std::isnan(narrow_to_f32(std::nan(""))));
}

}  // namespace
}  // namespace base
