/*
 * Compares the text that format_number gives for a table of doubles with exact expected strings.
 */
#include "lib/luau/runtime/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(FormatNumber, ShortestRoundTripInLuauLayout) {
    struct Case {
        double value;
        const char* text;
    };
    // Integers stay plain up to 21 digits, so 1e20 is written out and 1e21 takes an exponent; 1e-6
    // is still plain, 1e-7 pads its exponent to 1e-07. Zero keeps its sign, NaN loses it.
    const Case cases[] = {
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {100, "100"},
        {-2.5, "-2.5"},
        {1e300, "1e+300"},
        {1e21, "1e+21"},
        {1e20, "100000000000000000000"},
        {123456789012345680000.0, "123456789012345680000"},
        {9007199254740992.0, "9007199254740992"},
        {1e-5, "0.00001"},
        {1e-6, "0.000001"},
        {1e-7, "1e-07"},
        {1.5e-10, "1.5e-10"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {0.0, "0"},
        {-0.0, "-0"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    // A mismatch does not end the loop, so one run reports every wrong row.
    for (const Case& c : cases) EXPECT_EQ(luau::format_number(c.value), c.text) << c.text;
}

}  // namespace
