/*
 * Checks the short text form of sprite animations and the two ways to refer to an image.
 * parse_animation reads a name, frames, an optional @speed and an optional "once", in that order;
 * animation_text writes the form back, and reading that again must give the same animation. The
 * refusal tests pin the exact messages, and the last test covers image paths and stock references.
 */
#include "dravo/dravo-package/sprite_animation.h"

#include <gtest/gtest.h>

#include <numeric>

namespace dravo::package {
namespace {

// Both ends are included, so range(0, 63) has 64 frames. from must not be above to, or the
// computed size would wrap to a huge number.
std::vector<std::uint16_t> range(int from, int to) {
    std::vector<std::uint16_t> frames(static_cast<std::size_t>(to - from + 1));
    std::iota(frames.begin(), frames.end(), static_cast<std::uint16_t>(from));
    return frames;
}

TEST(AnimationText, ReadsAnimations) {
    struct Case {
        const char* text;
        SpriteAnimation animation;
    };
    // Without @ the speed is 8, and speeds above 120 are lowered to it, as with @500. The last
    // field is false only when "once" is present. A range may run downwards: 3-0 gives 3, 2, 1, 0.
    // Frames past the 64th are dropped, so 0-99 ends at 63. Tabs and the wide space U+3000
    // separate words too.
    std::vector<Case> cases = {
        {"idle 0-1 @2", {"idle", {0, 1}, 2, true}},
        {"walk 4-7 @10", {"walk", {4, 5, 6, 7}, 10, true}},
        {"jump 8,9 @8 once", {"jump", {8, 9}, 8, false}},
        {"x 0,1,5-7,3-0", {"x", {0, 1, 5, 6, 7, 3, 2, 1, 0}, 8, true}},
        {"  x\t+5 \u3000 once ", {"x", {5}, 8, false}},
        {"x 65535 @500", {"x", {65535}, 120, true}},
        {"x 0-99", {"x", range(0, 63), 8, true}},
        {"x 3 @1e-3", {"x", {3}, 0.001f, true}},
    };
    for (const Case& c : cases) {
        auto animation = parse_animation(c.text);
        ASSERT_TRUE(animation) << c.text << ": " << animation.error();
        EXPECT_EQ(*animation, c.animation) << c.text;
        // Reading back must give an equal animation even where the first read capped the speed or
        // dropped frames.
        EXPECT_EQ(parse_animation(animation_text(*animation)), animation) << c.text;
    }
    // Ranges aren't restored: the frames are written one by one.
    EXPECT_EQ(animation_text(*parse_animation("walk 4-7 @10")), "walk 4,5,6,7 @10");
    EXPECT_EQ(animation_text(*parse_animation("jump 3 @12.5 once")), "jump 3 @12.5 once");
}

TEST(AnimationText, RefusesBadTexts) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The long name has 25 letters, one over the limit. Frames past the 64th are still checked,
    // hence the refusal of 70000 after 0-63. A range splits at its first dash, so "-3" has an
    // empty start and "1-2-3" leaves "2-3" as its end. 1e-60 is above 0 but too small for a float.
    std::vector<Case> cases = {
        {"", "an animation needs a name and frames"},
        {"  \t ", "an animation needs a name and frames"},
        {"idle", "idle: no frames; write them like \"idle 0-3\""},
        {"Idle 0", "animation name \"Idle\" must match [a-z0-9_]{1,24}"},
        {"abcdefghijklmnopqrstuvwxy 0",
         "animation name \"abcdefghijklmnopqrstuvwxy\" must match [a-z0-9_]{1,24}"},
        {"x 0-63,70000", "x: \"70000\" isn't a frame index (0 to 65535)"},
        {"x 65536", "x: \"65536\" isn't a frame index (0 to 65535)"},
        {"x -", "x: \"\" isn't a frame index (0 to 65535)"},
        {"x -3", "x: \"\" isn't a frame index (0 to 65535)"},
        {"x 3-", "x: \"\" isn't a frame index (0 to 65535)"},
        {"x 1-2-3", "x: \"2-3\" isn't a frame index (0 to 65535)"},
        {"x 1,,2", "x: \"\" isn't a frame index (0 to 65535)"},
        {"x 1,", "x: \"\" isn't a frame index (0 to 65535)"},
        {"x 1 @0", "x: @0 isn't a speed above 0"},
        {"x 1 @-1", "x: @-1 isn't a speed above 0"},
        {"x 1 @inf", "x: @inf isn't a speed above 0"},
        {"x 1 @nan", "x: @nan isn't a speed above 0"},
        {"x 1 @", "x: @ isn't a speed above 0"},
        {"x 1 @1e-60", "x: @1e-60 isn't a speed above 0"},
        {"x 1 once @8", "x: unexpected \"@8\"; after the frames comes @<fps>, then once"},
        {"x 1 once once", "x: unexpected \"once\"; after the frames comes @<fps>, then once"},
        {"x 1 @8 @9", "x: unexpected \"@9\"; after the frames comes @<fps>, then once"},
        {"x 1 loop", "x: unexpected \"loop\"; after the frames comes @<fps>, then once"},
    };
    for (const Case& c : cases) {
        auto animation = parse_animation(c.text);
        ASSERT_FALSE(animation) << c.text;
        EXPECT_EQ(animation.error(), c.message) << c.text;
    }
}

TEST(ImageReferences, PathsAndStockReferences) {
    // The second path is as deep as allowed, with five names after images/; the first bad path has
    // six.
    for (const char* good : {"images/a.png", "images/a/b/c/d/e.png", "images/x-1_y.png"}) {
        EXPECT_TRUE(is_image_path(good)) << good;
    }
    // Upper case, a second dot, an empty name and ".." are all refused, as is another root folder.
    for (const char* bad :
         {"images/a/b/c/d/e/f.png", "images/A.png", "images/a.PNG", "images/a.b.png", "images/.png",
          "images//a.png", "images/a/.png", "img/a.png", "images/../a.png"}) {
        EXPECT_FALSE(is_image_path(bad)) << bad;
    }
    auto ref = parse_stock_ref("stock:hero_fox/side");
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->first, "hero_fox");
    EXPECT_EQ(ref->second, "side");
    // Both halves must be filled, with exactly one slash between them, and the prefix is
    // case-sensitive.
    for (const char* bad : {"stock:/side", "stock:hero/", "stock:a/b/c", "STOCK:a/b", "stock:ab"}) {
        EXPECT_FALSE(parse_stock_ref(bad)) << bad;
    }
}

}  // namespace
}  // namespace dravo::package
