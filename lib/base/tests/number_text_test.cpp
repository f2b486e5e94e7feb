#include "lib/base/number_text.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(NumberText, Doubles) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {1.0, "1"},
        {60.0, "60"},
        {12.5, "12.5"},
        {0.0001, "0.0001"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e-7, "0.0000001"},
        {1e21, "1000000000000000000000"},
        {-2.5, "-2.5"},
        {0.0, "0"},
        {-0.0, "-0"},
        {0.1, "0.1"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(number_text(c.value), c.text);
}

TEST(NumberText, FloatsUseTheirOwnShortestForm) {
    EXPECT_EQ(number_text_f32(0.5f), "0.5");
    EXPECT_EQ(number_text_f32(0.1f), "0.1");
    EXPECT_EQ(number_text_f32(1e-8f), "0.00000001");
    EXPECT_EQ(number_text(static_cast<double>(0.1f)), "0.10000000149011612");
    EXPECT_EQ(number_text_f32(-std::numeric_limits<float>::infinity()), "-inf");
}

TEST(NumberText, ExtremesHaveNoExponent) {
    const std::string max = number_text(std::numeric_limits<double>::max());
    EXPECT_EQ(max.size(), 309u);
    EXPECT_EQ(max.find('e'), std::string::npos);
    const std::string tiny = number_text(std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(tiny.rfind("0.000", 0), 0u);
    EXPECT_EQ(std::strtod(tiny.c_str(), nullptr), std::numeric_limits<double>::denorm_min());
}

}  // namespace
}  // namespace base
