/*
 * Feeds small hand-made logs to the selection and compares what one viewer receives with the log
 * entries expected. The tests take the rules in turn: who an event is addressed to, which sounds
 * are near enough and loudest, and what the cap removes. Events made by the helpers have no
 * recipients, so they are open to every viewer until a test adds some. Expected events are taken
 * from the log in its own order, which checks the order along with the choice.
 */
#include "morva/morva-effects/effect_selection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

namespace morva::effects {
namespace {

namespace fx = dravo::net::effect;
using world::EffectEvent;

EffectEvent burst(std::uint8_t preset, float x = 0) {
    return {{}, fx::Particles{preset, {x, 0, 0}, std::nullopt, 1}};
}
EffectEvent named_sound(std::string name, std::optional<schema::Vec3> at, float volume = 1) {
    return {{}, fx::Sound{fx::Named{std::move(name)}, at, volume}};
}
EffectEvent stock_sound(std::uint8_t cue, std::optional<schema::Vec3> at) {
    return {{}, fx::Sound{fx::Stock{cue}, at, 1}};
}

TEST(SelectEffects, AddressingByViewer) {
    // Event 0 is for everyone, event 1 for player 7 and event 2 for players 8 and 9. Players 7 and
    // 9 thus get two events each, and a viewer without an id only the first.
    std::vector<EffectEvent> log = {burst(0), burst(1), burst(2)};
    log[1].recipients = {7};
    log[2].recipients = {8, 9};
    EXPECT_EQ(select_effects_for(log, {7, std::nullopt}).events.size(), 2u);
    EXPECT_EQ(select_effects_for(log, {9, std::nullopt}).events.size(), 2u);
    const auto nobody = select_effects_for(log, {std::nullopt, std::nullopt});
    ASSERT_EQ(nobody.events.size(), 1u);
    EXPECT_EQ(nobody.events[0], log[0].effect);
}

TEST(SelectEffects, HearingRangeAndLoudestOfEachSound) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::vector<EffectEvent> log;
        std::optional<schema::Vec3> viewer;
        std::vector<std::size_t> kept;  // indices into the log
    };
    // Stock index 1 is named coin in the stock table, yet it does not compete with the custom
    // sound of that name. Loudness counts distance as well as volume: full volume at 40 m loses to
    // 0.1 at 1 m.
    const std::vector<Case> cases = {
        {"the nearer of two coins stays at its place",
         {named_sound("coin", {{20, 0, 0}}), burst(0), named_sound("coin", {{1, 0, 0}})},
         schema::Vec3{0, 0, 0},
         {1, 2}},
        {"exactly 40 m is heard", {named_sound("a", {{40, 0, 0}})}, schema::Vec3{0, 0, 0}, {0}},
        {"past 40 m is not", {named_sound("a", {{40.01f, 0, 0}})}, schema::Vec3{0, 0, 0}, {}},
        {"a NaN sound never reaches a placed viewer",
         {named_sound("a", {{nan, 0, 0}})},
         schema::Vec3{0, 0, 0},
         {}},
        {"a NaN sound reaches a viewer without a place",
         {named_sound("a", {{nan, 0, 0}})},
         std::nullopt,
         {0}},
        {"an infinite viewer hears everything",
         {named_sound("a", {{500, 0, 0}})},
         schema::Vec3{inf, 0, 0},
         {0}},
        {"a tie keeps the earliest",
         {named_sound("a", std::nullopt), named_sound("a", std::nullopt)},
         std::nullopt,
         {0}},
        {"stock and custom never share a name",
         {stock_sound(1, std::nullopt), named_sound("coin", std::nullopt)},
         std::nullopt,
         {0, 1}},
        {"a 40 m sound loses to a quieter near one",
         {named_sound("a", {{40, 0, 0}}), named_sound("a", {{1, 0, 0}}, 0.1f)},
         schema::Vec3{0, 0, 0},
         {1}},
    };
    for (const Case& c : cases) {
        const auto got = select_effects_for(c.log, {1, c.viewer});
        std::vector<dravo::net::EffectEvent> want;
        for (std::size_t i : c.kept) want.push_back(c.log[i].effect);
        EXPECT_EQ(got.events.size(), want.size()) << c.name;
        if (std::string_view(c.name).find("NaN") == std::string_view::npos) {
            EXPECT_EQ(got.events, want) << c.name;  // NaN fields never compare equal
        }
        EXPECT_EQ(got.dropped, 0u) << c.name;
    }
}

TEST(SelectEffects, CapDropsGarnishFirst) {
    // The 40 events hold 30 hits and 10 sparks against a cap of 32, so all hits stay and only 2
    // sparks fit. The expected list takes the two earliest sparks, at 0 and 4, and the other 8 are
    // dropped.
    std::vector<EffectEvent> log;
    for (int i = 0; i < 40; ++i) log.push_back(burst(i % 4 == 0 ? 13 : 0, float(i)));  // 10 sparks
    const auto got = select_effects_for(log, {1, std::nullopt});
    ASSERT_EQ(got.events.size(), 32u);
    EXPECT_EQ(got.dropped, 8u);
    std::vector<dravo::net::EffectEvent> want;
    int sparks = 0;
    for (const auto& e : log) {
        const bool garnish = std::get<fx::Particles>(e.effect).preset == 13;
        if (!garnish || sparks++ < 2) want.push_back(e.effect);
    }
    EXPECT_EQ(got.events, want);  // log order kept

    // A full load of garnish alone loses nothing, since the cap is reached but not passed.
    std::vector<EffectEvent> exactly(32, burst(3));
    EXPECT_EQ(select_effects_for(exactly, {1, std::nullopt}).dropped, 0u);
}

}  // namespace
}  // namespace morva::effects
