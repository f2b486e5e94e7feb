/*
 * Checks the grid arithmetic and the choice of frame over time against values worked out by hand.
 * The grid test covers uneven sheets, frames that don't fit and empty images. The play tests share
 * the `walking` sprite and vary its time, speed and rate around the points where a position
 * changes, a loop wraps or a once play hands over.
 */
#include "morva/morva-sprite/grid.h"

#include <gtest/gtest.h>

#include <limits>

namespace morva::sprite {
namespace {

TEST(FrameGrid, CountsLeftoversAndCells) {
    struct Case {
        const char* what;
        PixelSize image, frame;
        std::uint32_t count;
        bool leftover;
    };
    // 70 / 16 gives 4 columns and 40 / 16 gives 2 rows, so 8 frames with 6 and 8 pixels left over.
    // A frame that doesn't fit counts as one frame and reports no leftovers.
    const Case cases[] = {
        {"70 x 40 by 16", {70, 40}, {16, 16}, 8, true},
        {"64 x 32 by 16", {64, 32}, {16, 16}, 8, false},
        {"a frame side 0", {70, 40}, {0, 16}, 1, false},
        {"a frame wider than the image", {70, 40}, {80, 16}, 1, false},
        {"an empty image", {0, 40}, {16, 16}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(frame_count(c.image, c.frame), c.count);
        EXPECT_EQ(has_leftover_pixels(c.image, c.frame), c.leftover);
    }

    // The last index is 7, so 9 is held to it and has to give the same rectangle.
    FrameCell past = frame_grid({70, 40}, {16, 16}, 9);
    EXPECT_TRUE(past.clamped);
    FrameCell last = frame_grid({70, 40}, {16, 16}, 7);
    EXPECT_FALSE(last.clamped);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(past.uv[i], last.uv[i]);

    // Index 5 of 4 columns is column 1, row 1: left 16 / 64, top 16 / 32, right 32 / 64, bottom 32
    // / 32. These fractions are exact in a float, so plain equality works.
    FrameCell five = frame_grid({64, 32}, {16, 16}, 5);
    EXPECT_EQ(five.uv[0], 0.25f);
    EXPECT_EQ(five.uv[1], 0.5f);
    EXPECT_EQ(five.uv[2], 0.5f);
    EXPECT_EQ(five.uv[3], 1.0f);
    EXPECT_EQ(five.cell_width, 16u);

    FrameCell whole = frame_grid({70, 40}, {80, 16}, 0);
    EXPECT_EQ(whole.cell_width, 70u);
    EXPECT_EQ(whole.cell_height, 40u);
    EXPECT_EQ(whole.uv[2], 1.0f);

    // An empty image gives the zero cell, and no index counts as clamped.
    FrameCell none = frame_grid({0, 40}, {16, 16}, 3);
    EXPECT_EQ(none.cell_width, 0u);
    EXPECT_FALSE(none.clamped);
    EXPECT_EQ(none.uv[2], 0.0f);
}

using Shown = std::pair<std::uint16_t, bool>;

// One pass of "walk" takes 4 / 8 = 0.5 s, from 10 to 10.5. The frame numbers differ from their
// positions, so returning a position by mistake would show.
ParsedSprite walking(bool once) {
    ParsedSprite s;
    s.animations.push_back({"walk", {10, 11, 12, 13}, 8.0f, true});
    s.animations.push_back({"idle", {20, 21}, 4.0f, true});
    s.playing = "walk";
    s.started = 10;
    s.once = once;
    s.resume = "idle";
    return s;
}

TEST(SpritePlay, FramesOverTimeAndTheHandOverAfterAOneTimePlay) {
    ParsedSprite loop = walking(false);
    // 0.4 s x 8 is 3.2, so position 3; at 10.5 the position is 4, which wraps to 0.
    EXPECT_EQ(play_frame(loop, 10.4), (Shown{13, false}));
    EXPECT_EQ(play_frame(loop, 10.5), (Shown{10, false}));
    // A time before the start shows the first frame.
    EXPECT_EQ(play_frame(loop, 3.0).first, 10);

    ParsedSprite once = walking(true);
    EXPECT_EQ(play_frame(once, 10.4), (Shown{13, false}));
    // At the moment where the loop wraps, a once play holds its last frame and reports that it is
    // finished.
    EXPECT_EQ(play_frame(once, 10.5), (Shown{13, true}));
    EXPECT_TRUE(play_frame(once, 99.0).second);
    // After the once play (ended at 10.5), idle at 4 fps from 10.5: 10.75 is its second frame.
    EXPECT_EQ(frame_at(once, 10.6), (Shown{20, true}));
    EXPECT_EQ(frame_at(once, 10.75), (Shown{21, true}));
    // A resume naming no animation shows frame 0.
    once.resume = "nothing";
    EXPECT_EQ(frame_at(once, 11.0), (Shown{0, true}));

    ParsedSprite missing = loop;
    // The name matches no animation, so the result is frame 0 and not finished.
    missing.playing = "run";
    EXPECT_EQ(play_frame(missing, 12.0), (Shown{0, false}));
}

TEST(SpritePlay, SpeedsAreHeldAndSlowRatesCountAsTheSlowest) {
    struct Case {
        const char* what;
        float speed;
        double time;
        std::uint16_t frame;
    };
    const Case cases[] = {
        // Rate 8 × 20 = 160 frames a second: 0.01 s is position 1.
        {"100 plays 20 times as fast", 100.0f, 10.01, 11},
        // Rate 8 × 0.05 = 0.4: 2.6 s is position 1.
        {"0.001 plays at 0.05", 0.001f, 12.6, 11},
        {"not finite plays at 1", std::numeric_limits<float>::quiet_NaN(), 10.25, 12},
    };
    // In the last row NaN counts as speed 1: 0.25 s x 8 is position 2, frame 12.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParsedSprite s = walking(false);
        s.speed = c.speed;
        EXPECT_EQ(play_frame(s, c.time).first, c.frame);
    }
    ParsedSprite slow = walking(false);
    slow.animations[0].fps = 0.001f;
    // 0.01 frames a second: position 1 only after 100 s.
    EXPECT_EQ(play_frame(slow, 10 + 99.0).first, 10);
    // 101 s x 0.01 is 1.01, just past the change to position 1.
    EXPECT_EQ(play_frame(slow, 10 + 101.0).first, 11);
    // 4 frames / (8 x 2) = 0.25 s.
    EXPECT_DOUBLE_EQ(play_duration(walking(false).animations[0], 2.0f), 0.25);
}

}  // namespace
}  // namespace morva::sprite
