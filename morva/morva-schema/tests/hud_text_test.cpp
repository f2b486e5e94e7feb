#include "morva/morva-schema/hud_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace morva::schema {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const std::string ellipsis = "\xE2\x80\xA6";

TEST(HudTextTest, TruncateChars) {
    EXPECT_EQ(truncate_chars("abcdef", 6), "abcdef");
    EXPECT_EQ(truncate_chars("abcdefg", 6), "abcde" + ellipsis);
    const std::string five = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
    EXPECT_EQ(truncate_chars(five, 5), five);
    EXPECT_EQ(truncate_chars(five, 4), "\xC3\xA9\xC3\xA9\xC3\xA9" + ellipsis);
    EXPECT_EQ(truncate_chars("ab", 2), "ab");
    EXPECT_EQ(truncate_chars("abc", 2), "a" + ellipsis);
}

TEST(HudTextTest, CounterText) {
    struct Case {
        double x;
        const char* text;
    };
    const Case cases[] = {
        {42, "42"},
        {-3, "-3"},
        {-0.0, "0"},
        {2.25, "2.2"},
        {2.75, "2.8"},
        {12.5, "12.5"},
        {1e15, "1000000000000000.0"},
        {999999999999999, "999999999999999"},
        {std::nan(""), "NaN"},
        {inf, "inf"},
        {-inf, "-inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(counter_text(c.x), c.text) << c.x;
}

TEST(HudTextTest, ToastSchedule) {
    std::vector<QueuedToast> five(5);
    EXPECT_EQ(toast_start_times(five), (std::vector<double>{0, 0, 0, 3, 3}));
    std::vector<QueuedToast> late(4);
    late[3].queued_at = 10;
    EXPECT_EQ(toast_start_times(late), (std::vector<double>{0, 0, 0, 10}));
    std::vector<QueuedToast> nan_start(4);
    nan_start[0].queued_at = std::nan("");
    nan_start[3].queued_at = 1;
    EXPECT_EQ(toast_start_times(nan_start)[3], 1.0);
    EXPECT_TRUE(toast_start_times({}).empty());
}

TEST(HudTextTest, BarEntry) {
    for (double bad_max : {0.0, -1.0, inf, std::nan(""), 1e39}) {
        auto r = hud_bar_entry("hp", "Health", std::nan(""), bad_max, {}, "");
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), "max must be a positive number");
    }
    EXPECT_EQ(hud_bar_entry("hp", "Health", std::nan(""), 10, {}, "").error(),
              "value must be a number");
    EXPECT_EQ(hud_bar_entry("hp", "Health", 12, 10, {}, "")->value, 10.0f);
    EXPECT_EQ(hud_bar_entry("hp", "Health", -1, 10, {}, "")->value, 0.0f);
    auto bar = hud_bar_entry("hp", std::string(30, 'x'), 5, 10, Rgb{1, 0, 0}, "heart");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->label, std::string(23, 'x') + ellipsis);
    EXPECT_EQ(bar->id, "hp");
    EXPECT_EQ(bar->icon, "heart");
    EXPECT_EQ(bar->max, 10.0f);
    EXPECT_EQ(bar->color, (Rgb{1, 0, 0}));
}

}  // namespace
}  // namespace morva::schema
