// The effect tables and the checks of each effect kind: lookups by exact name, the scale a
// burst needs for a size, and the clamps and refusals of every kind.
#include "morva/morva-effects/effect_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "morva/morva-effects/effect_tables.h"

namespace morva::effects {
namespace {

namespace fx = dravo::net::effect;
using dravo::net::EffectEvent;
// NaN compares unequal even to itself, so no expected value below holds it; where a NaN goes in,
// the case states the number or message that must come out.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

TEST(EffectTables, LookupsByExactName) {
    EXPECT_EQ(preset_by_name("hit"), 0);
    EXPECT_EQ(preset_by_name("motes"), 14);
    EXPECT_EQ(preset_by_name("Hit"), std::nullopt);
    EXPECT_EQ(preset_by_name(""), std::nullopt);
    EXPECT_EQ(stock_sound_by_name("click"), 0);
    EXPECT_EQ(stock_sound_by_name("coin"), 1);
    EXPECT_EQ(stock_sound_by_name("magic"), 39);
    EXPECT_EQ(stock_sound_by_name("Coin"), std::nullopt);
    EXPECT_EQ(preset_names_text().substr(0, 24), "hit, pickup, explosion, ");
    EXPECT_TRUE(stock_sound_names_text().ends_with("notify, tick, magic"));
    EXPECT_EQ(preset_particles(2), 60u);
    // With 15 presets the last index is 14, so 15 is the first one past the table and must give 0
    // rather than read beyond it.
    EXPECT_EQ(preset_particles(15), 0u);
}

TEST(EffectTables, BurstScaleForSize) {
    const std::uint8_t ring = *preset_by_name("ring"), flash = *preset_by_name("flash");
    // The ring has a reference size of 3 m: 24 m gives (24 / 3) ^ (2/3) = 4, while 1e6 and 1e-6
    // pass the bounds and stop at 10 and 0.1. Zero, negative, infinite and NaN sizes, the flash
    // without a reference size and index 99 all fall back to 1.
    struct Case {
        std::uint8_t preset;
        float size;
        float scale;
    } cases[] = {
        {ring, 3, 1},   {ring, 0, 1},  {ring, -2, 1},    {ring, inf, 1},      {ring, nan, 1},
        {flash, 50, 1}, {ring, 24, 4}, {ring, 1e6f, 10}, {ring, 1e-6f, 0.1f}, {99, 5, 1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(burst_scale_for(c.preset, c.size), c.scale, 1e-4)
            << int(c.preset) << " " << c.size;
    }
    // The reference size is the single-precision one: a motes burst of that size is scale 1.
    EXPECT_FLOAT_EQ(burst_scale_for(14, 0.64000005f), 1.0f);
}

TEST(CheckEffect, ClampsEachKind) {
    // A NaN colour part becomes 1 instead of refusing the effect, unlike a NaN in a position or
    // scale. A beam that is too long keeps its start and direction and only its end moves: 300 m
    // along x is cut to 100 m.
    struct Case {
        const char* name;
        EffectEvent in;
        EffectEvent out;
    } cases[] = {
        {"burst tint and scale", fx::Particles{0, {1, 2, 3}, schema::Rgb{2, -1, nan}, 50},
         fx::Particles{0, {1, 2, 3}, schema::Rgb{1, 0, 1}, 10}},
        {"burst small scale", fx::Particles{3, {}, std::nullopt, 0},
         fx::Particles{3, {}, std::nullopt, 0.1f}},
        {"sound volume", fx::Sound{fx::Stock{1}, std::nullopt, 3}, fx::Sound{fx::Stock{1}, {}, 1}},
        {"sound name of 32 bytes", fx::Sound{fx::Named{std::string(32, 'a')}, {}, -1},
         fx::Sound{fx::Named{std::string(32, 'a')}, {}, 0}},
        {"beam cut at 100 m", fx::Line{{}, {300, 0, 0}, schema::Rgb{2, -1, nan}, 9, 0},
         fx::Line{{}, {100, 0, 0}, schema::Rgb{1, 0, 1}, 5, 0.02f}},
        {"beam up", fx::Line{{0, 0, 0}, {0, 0, 250}, {}, 0.4f, 0.12f},
         fx::Line{{}, {0, 0, 100}, {}, 0.4f, 0.12f}},
        {"shake", fx::Shake{4, -1}, fx::Shake{1, 0}},
        {"music", fx::Music{std::string(32, 'm')}, fx::Music{std::string(32, 'm')}},
        {"level", fx::Level{1, 7}, fx::Level{1, 1}},
    };
    for (const Case& c : cases) {
        auto checked = check_effect(c.in);
        // ASSERT leaves the test on failure, so the dereference below never runs on a refusal.
        ASSERT_TRUE(checked) << c.name << ": " << checked.error();
        EXPECT_EQ(*checked, c.out) << c.name;
    }
}

// Several cases break two rules at once to fix which one is reported: position before scale or
// volume, name length before volume, duration before width, and strength before duration. A name
// of 33 bytes is refused where 32 pass, so a long name is not shortened to fit.
TEST(CheckEffect, RefusesTheFirstBrokenRule) {
    struct Case {
        EffectEvent in;
        const char* message;
    } cases[] = {
        {fx::Particles{0, {nan, 0, 0}, {}, nan}, "an effect's position is not finite"},
        {fx::Particles{0, {}, {}, inf}, "an effect's scale is not finite"},
        {fx::Sound{fx::Stock{0}, schema::Vec3{0, inf, 0}, nan},
         "an effect's position is not finite"},
        {fx::Sound{fx::Named{std::string(33, 'a')}, {}, nan}, "a sound name of 33 bytes"},
        {fx::Sound{fx::Stock{0}, {}, nan}, "an effect's volume is not finite"},
        {fx::Line{{}, {0, 0, inf}, {}, 1, 1}, "an effect's position is not finite"},
        {fx::Line{{}, {1, 0, 0}, {}, nan, nan}, "an effect's duration is not finite"},
        {fx::Line{{}, {1, 0, 0}, {}, 1, inf}, "an effect's width is not finite"},
        {fx::Shake{nan, nan}, "an effect's strength is not finite"},
        {fx::Shake{1, inf}, "an effect's duration is not finite"},
        {fx::Music{std::string(40, 'm')}, "a sound name of 40 bytes"},
        {fx::Level{0, nan}, "an effect's level is not finite"},
    };
    for (const Case& c : cases) {
        auto checked = check_effect(c.in);
        ASSERT_FALSE(checked) << c.message;
        EXPECT_EQ(checked.error(), c.message);
    }
}

}  // namespace
}  // namespace morva::effects
