#include "lib/base/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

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
        {1e23, "100000000000000000000000"},
        {123456789012345678.0, "123456789012345680"},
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

TEST(NumberText, LargeFloatsKeepTheirShortestDigits) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {1e20f, "100000000000000000000"},
        {3.4028235e38f, "340282350000000000000000000000000000000"},
        {16777216.0f, "16777216"},
        {1.5e10f, "15000000000"},
        {123456789.0f, "123456790"},
        {-4.5e12f, "-4500000000000"},
        {1234.5f, "1234.5"},
        {1e-45f, "0.000000000000000000000000000000000000000000001"},
        {-0.0f, "-0"},
        {std::nanf(""), "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(number_text_f32(c.value), c.text) << c.text;
}

// The exact decimal expansion of |value| as digits d1 d2 … (no trailing zeros) and the
// exponent e of d1.d2… × 10^e; printf writes every digit exactly.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal exact_decimal(double value) {
    char buffer[1100];
    std::snprintf(buffer, sizeof buffer, "%.800e", std::fabs(value));
    const std::string text = buffer;
    const std::size_t e = text.find('e');
    Decimal d{text.substr(0, 1) + text.substr(2, e - 2), std::atoi(text.c_str() + e + 1)};
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// The significant digits a positional text spells (sign, point and outer zeros dropped).
std::size_t significant_digits(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') digits += c;
    }
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 1;
    const std::size_t last = digits.find_last_not_of('0');
    return last - first + 1;
}

template <class F>
F read_back(const std::string& text) {
    F value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(ec, std::errc()) << text;
    EXPECT_EQ(end, text.data() + text.size()) << text;
    return value;
}

// Reads back to the same bits, in positional notation, and no decimal of one digit fewer reads
// back: neither the value's exact digits cut to that length nor the next decimal above them.
template <class F, class Bits>
void check_shortest(F value, const std::string& text) {
    ASSERT_EQ(text.find_first_not_of("-0123456789."), std::string::npos) << text;
    EXPECT_EQ(std::bit_cast<Bits>(read_back<F>(text)), std::bit_cast<Bits>(value)) << text;
    const std::size_t count = significant_digits(text);
    if (value == 0 || count == 1) return;
    const Decimal exact = exact_decimal(static_cast<double>(value));
    std::string below = exact.digits.substr(0, count - 1);
    below.resize(count - 1, '0');
    std::string above = below;
    int above_exponent = exact.exponent;
    std::size_t i = above.size();
    while (i > 0 && above[i - 1] == '9') above[--i] = '0';
    if (i == 0) {
        above.insert(above.begin(), '1');
        above.pop_back();
        ++above_exponent;
    } else {
        ++above[i - 1];
    }
    const char* sign = value < 0 ? "-" : "";
    for (const auto& [digits, exponent] :
         {std::pair{below, exact.exponent}, std::pair{above, above_exponent}}) {
        const std::string point = digits.size() > 1 ? "." + digits.substr(1) : "";
        const std::string shorter =
            sign + digits.substr(0, 1) + point + "e" + std::to_string(exponent);
        // Out of range leaves `read` at zero, which is no match either.
        F read{};
        std::from_chars(shorter.data(), shorter.data() + shorter.size(), read);
        EXPECT_NE(std::bit_cast<Bits>(read), std::bit_cast<Bits>(value))
            << text << " is longer than " << shorter;
    }
}

TEST(NumberText, RandomBitPatternsReadBackFromTheirShortestText) {
    std::mt19937_64 random(20261227);
    for (int n = 0; n < 20000; ++n) {
        const auto bits32 = static_cast<std::uint32_t>(random());
        const float f = std::bit_cast<float>(bits32);
        if (std::isfinite(f)) check_shortest<float, std::uint32_t>(f, number_text_f32(f));
        const double d = std::bit_cast<double>(random());
        if (std::isfinite(d)) check_shortest<double, std::uint64_t>(d, number_text(d));
    }
}

TEST(NumberText, ExtremesHaveNoExponent) {
    const std::string max = number_text(std::numeric_limits<double>::max());
    EXPECT_EQ(max.size(), 309u);
    EXPECT_EQ(max.find('e'), std::string::npos);
    const std::string tiny = number_text(std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(tiny.rfind("0.000", 0), 0u);
    EXPECT_EQ(std::strtod(tiny.c_str(), nullptr), std::numeric_limits<double>::denorm_min());
}

TEST(NumberText, UnsignedTexts) {
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        const char* text;
        std::uint64_t max;
        std::optional<std::uint64_t> value;
    };
    const Case cases[] = {
        {"0", most, 0},
        {"+7", most, 7},
        {"18446744073709551615", most, most},
        {"18446744073709551616", most, std::nullopt},
        {"4294967296", 4294967295u, std::nullopt},
        {"", most, std::nullopt},
        {"+", most, std::nullopt},
        {"++1", most, std::nullopt},
        {"-1", most, std::nullopt},
        {" 1", most, std::nullopt},
        {"1x", most, std::nullopt},
        // A bound smaller than a digit holds too.
        {"3", 3, 3},
        {"5", 3, std::nullopt},
        {"05", 3, std::nullopt},
        {"0", 0, 0},
        {"1", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_unsigned_text(c.text, c.max), c.value) << c.text << " " << c.max;
    }
}

}  // namespace
}  // namespace base
