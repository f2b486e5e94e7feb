// Bounding arriving control inputs, and telling activity from a repeated still input.

#include "morva/morva-world/input/input_check.h"

#include <gtest/gtest.h>

#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::world {
namespace {

using namespace testing;
namespace po = press_offset;

// Leaves the yaw at its default, so a case with a bad yaw has to set it separately.
ControlInput moving(float x, float y, float pitch = 0) {
    ControlInput in;
    in.stick = {x, y};
    in.pitch = pitch;
    return in;
}

TEST(SanitizeInput, StickAndView) {
    struct Case {
        ControlInput in;
        Stick stick;
        float yaw, pitch;
    };
    ControlInput bad_yaw = moving(0, 0);
    bad_yaw.yaw = finf;
    // The stick (NaN, 2) shows the order of the steps: the NaN becomes 0 first, then the remaining
    // length of 2 is scaled down to give (0, 1). Scaling first would have spread the NaN to both
    // parts. The pitches 2.0 and -7 stop at the limits, while a NaN pitch becomes 0.
    const Case cases[] = {
        {moving(3, 4), {0.6f, 0.8f}, 0, 0},    {moving(0.3f, 0.4f), {0.3f, 0.4f}, 0, 0},
        {moving(fnan, 2), {0, 1}, 0, 0},       {moving(-finf, 0.5f), {0, 0.5f}, 0, 0},
        {moving(0, 0, 2.0f), {0, 0}, 0, 1.5f}, {moving(0, 0, -7), {0, 0}, 0, -1.5f},
        {moving(0, 0, fnan), {0, 0}, 0, 0},    {bad_yaw, {0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        ControlInput out = sanitize_input(c.in);
        // The scaled stick comes from a division, so it is compared with a rounding tolerance; the
        // view values are exact.
        EXPECT_FLOAT_EQ(out.stick.x, c.stick.x);
        EXPECT_FLOAT_EQ(out.stick.y, c.stick.y);
        EXPECT_EQ(out.yaw, c.yaw);
        EXPECT_EQ(out.pitch, c.pitch);
    }
}

TEST(SanitizeInput, TapIsClampedAndKeepsEntityAndButton) {
    ControlInput in;
    in.tick = 9;
    in.held_actions = 5;
    in.jump = 1;
    // Each vector mixes parts beyond both limits with one inside them (7 and 300), which has to
    // come through unchanged.
    in.press = tap_press({42u, {5'000'000, -3'000'000, 7}, {1500, -1500, 300}, 1});
    ControlInput out = sanitize_input(in);
    EXPECT_EQ(read_tap(out.press),
              (TapPress{42u, {2'000'000, -2'000'000, 7}, {1000, -1000, 300}, 1}));
    EXPECT_EQ(out.tick, 9u);
    EXPECT_EQ(out.held_actions, 5u);
    EXPECT_EQ(out.jump, 1);
}

// Builds a press from raw bytes at given offsets, which allows data and kinds that the typed press
// builders might not produce.
Press press_of(PressKind kind, std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
    Press p;
    p.kind = static_cast<std::int32_t>(kind);
    for (auto [at, v] : bytes) p.data[at] = v;
    return p;
}

TEST(SanitizeInput, PressKinds) {
    struct Case {
        const char* what;
        Press in;
        std::int32_t kind;  // kind after sanitizing
    };
    // Build sub-kinds 4 and 5 sit on either side of the accepted range. The kinds 7 and -5 match
    // no case of the switch and end as no press.
    const Case cases[] = {
        {"equip with a slot", press_of(PressKind::Equip, {{po::flag, 3}}), 2},
        {"equip without slot", press_of(PressKind::Equip, {}), no_press},
        {"emote without wheel", press_of(PressKind::Emote, {}), no_press},
        {"build sub-kind 4", press_of(PressKind::Build, {{po::build_sub_kind, 4}}), 4},
        {"build sub-kind 5", press_of(PressKind::Build, {{po::build_sub_kind, 5}}), no_press},
        {"kind 6 unchanged", press_of(PressKind::BuildExtra, {{39, 200}}), 6},
        {"unknown kind 7", press_of(PressKind(7), {}), no_press},
        {"negative kind", press_of(PressKind(-5), {}), no_press},
        {"drag mode 2 becomes kind 0", press_of(PressKind::DragB, {{po::drag_mode, 2}}), 0},
    };
    for (const auto& c : cases) {
        Press out = sanitize_input(ControlInput{c.in}).press;
        EXPECT_EQ(out.kind, c.kind) << c.what;
        // The kind alone would not show a changed byte, so the press that should pass untouched is
        // compared whole.
        if (c.kind == 6) {
            EXPECT_EQ(out, c.in) << c.what;
        }
    }
}

TEST(SanitizeInput, DragCoordinatesAndPoint) {
    // The drag mode is not set here, so the first pass takes the clamping branch and the kind
    // stays 1.
    Press p = press_of(PressKind::DragB, {{po::drag_has_point, 1}});
    press_store<po::drag_id, std::uint32_t>(p, 0xdeadbeef);
    press_store<po::drag_point>(p, std::array<std::int32_t, 3>{9'000'000, 1, -9'000'000});
    // The smallest 32-bit value has no positive counterpart, which makes it the hardest case for
    // the lower bound.
    press_store<po::drag_coordinate, std::int32_t>(p, std::numeric_limits<std::int32_t>::min());
    press_store<po::drag_pair>(p, std::array<std::int32_t, 2>{2'000'001, -5});
    Press out = sanitize_input(ControlInput{p}).press;
    EXPECT_EQ(out.kind, 1);
    EXPECT_EQ((press_load<po::drag_id, std::uint32_t>(out)), 0xdeadbeefu);
    EXPECT_EQ((press_load<po::drag_point, std::array<std::int32_t, 3>>(out)),
              (std::array<std::int32_t, 3>{2'000'000, 1, -2'000'000}));
    EXPECT_EQ((press_load<po::drag_coordinate, std::int32_t>(out)), -2'000'000);
    EXPECT_EQ((press_load<po::drag_pair, std::array<std::int32_t, 2>>(out)),
              (std::array<std::int32_t, 2>{2'000'000, -5}));

    // The same press is used again with its point flag still set and its point still out of range,
    // so zeros in the result show that mode 2 erases the point and does not clamp it.
    press_store<po::drag_mode, std::uint8_t>(p, 2);
    out = sanitize_input(ControlInput{p}).press;
    EXPECT_EQ(out.kind, 0);
    EXPECT_EQ((press_load<po::drag_has_point, std::uint8_t>(out)), 0);
    EXPECT_EQ((press_load<po::drag_point, std::array<std::int32_t, 3>>(out)),
              (std::array<std::int32_t, 3>{}));
}

TEST(InputActivity, Cases) {
    ControlInput still;
    still.tick = 1;
    // The later inputs are copied from this one, so each differs from `still` in its tick and one
    // more field. The tick alone must not count as activity.
    ControlInput later = still;
    later.tick = 2;
    ControlInput tapped = later;
    tapped.press = tap_press({});
    ControlInput turned = later;
    turned.yaw = 0.1f;
    ControlInput held = later;
    held.jump_held = 1;
    // This input is compared with itself below: a NaN stick counts as activity even when nothing
    // has changed.
    ControlInput nan_stick = still;
    nan_stick.stick.x = fnan;
    // `flag` is not among the compared fields, so a change to it alone is no activity.
    ControlInput moved_flag = later;
    moved_flag.flag = 1;
    EXPECT_FALSE(input_is_activity(later, still));
    EXPECT_TRUE(input_is_activity(tapped, still));
    // A press in the previous input counts too, so the first input after a tap is still activity.
    EXPECT_TRUE(input_is_activity(later, tapped));
    EXPECT_TRUE(input_is_activity(turned, still));
    EXPECT_TRUE(input_is_activity(held, still));
    EXPECT_TRUE(input_is_activity(nan_stick, nan_stick));
    EXPECT_FALSE(input_is_activity(moved_flag, still));
}

}  // namespace
}  // namespace morva::world
