// Sprites from their field values: animations with a stock sheet's, field checks, durations
// and the state after a once play.

#include "morva/morva-sprite/sprite.h"

#include <gtest/gtest.h>

#include <limits>

namespace morva::sprite {
namespace {

using schema::Value;

// Builds all sixteen values in field order, so the place in the returned list is the index that
// sprite.cpp reads: animations at 2, playing at 3, speed at 12. Fields without a parameter get
// plain values, and the pair fields are empty lists, which pass the length check.
ValueList fields(std::string image, std::vector<std::string> animations, std::string playing = "",
                 bool once = false, std::string resume = "", double started = 0, float speed = 1) {
    ValueList anims;
    for (auto& a : animations) anims.push_back(Value::string(a));
    return {Value::string(std::move(image)),
            Value::list({}),
            Value::list(std::move(anims)),
            Value::string(std::move(playing)),
            Value::boolean(false),
            Value::boolean(false),
            Value::list({}),
            Value::number(0),
            Value::color(1, 1, 1),
            Value::integer(0),
            Value::enumeration(0),
            Value::list({}),
            Value::number(speed),
            Value::number(started),
            Value::boolean(once),
            Value::string(std::move(resume))};
}

TEST(Sprite, ParsesOwnAnimationsThenTheStockSheets) {
    dravo::package::StockImage sheet;
    sheet.set = "hero_fox";
    sheet.name = "side";
    // The results are dereferenced at once, so these have to stay texts that parse. The sheet's
    // "walk" has 2 frames and the sprite's own has 4, which lets the frame count tell which one
    // was kept.
    sheet.animations = {*dravo::package::parse_animation("walk 0,1 @4"),
                        *dravo::package::parse_animation("idle 2")};
    ParsedSprite s = parse_sprite(fields("stock:hero_fox/side", {"walk 5,6,7,8 @8"}), {&sheet, 1});
    ASSERT_EQ(s.animations.size(), 2u);
    EXPECT_EQ(s.own_animations, 1u);
    EXPECT_EQ(s.animations[0].frames.size(), 4u);  // the sprite's own walk wins
    EXPECT_EQ(s.animations[1].name, "idle");
    // The set matches but the name "top" doesn't, and both are needed for a sheet to add its
    // animations.
    EXPECT_EQ(parse_sprite(fields("stock:hero_fox/top", {}), {&sheet, 1}).animations.size(), 0u);
    // The numbers are written out so that a change of field order fails here: 15 is the last of
    // the sixteen.
    EXPECT_EQ(sprite_field_index("resume"), 15u);
    EXPECT_EQ(sprite_field_index("started"), 13u);
    // Names are matched exactly, capital letters included.
    EXPECT_FALSE(sprite_field_index("Resume"));
}

TEST(Sprite, DurationsAndTheStateAfterAOncePlay) {
    auto jump = *dravo::package::parse_animation("jump 0,1 @8");
    struct Case {
        float speed;
        double seconds;
    };
    // Two frames at 8 a second take 0.25 s. Speed 100 is held to 20, giving 2 / 160; NaN counts as
    // 1; 0.001 is held to 0.05, giving 2 / 0.4 = 5 s.
    for (Case c : {Case{1, 0.25}, Case{2, 0.125}, Case{100, 2.0 / 160},
                   Case{std::numeric_limits<float>::quiet_NaN(), 0.25}, Case{0.001f, 5.0}}) {
        EXPECT_NEAR(play_duration(jump, c.speed), c.seconds, 1e-6) << c.speed;
    }
    // "jump" starts at 10 and lasts 2 / (8 x 2) = 0.125 s, so the state after it starts at 10.125
    // with "walk" playing.
    ParsedSprite s = parse_sprite(
        fields("", {"jump 0,1 @8", "walk 0,1,2,3"}, "jump", true, "walk", 10.0, 2.0f), {});
    auto after = sprite_play_state(s);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->playing, "walk");
    EXPECT_EQ(after->resume, "");
    EXPECT_DOUBLE_EQ(after->started, 10.125);
    EXPECT_EQ(after->speed, 1.0f);
    EXPECT_FALSE(after->once);
    // From here each condition is broken alone: first a play that isn't once, then a once play of
    // a name the sprite doesn't have.
    s.once = false;
    EXPECT_FALSE(sprite_play_state(s));
    s.once = true;
    s.playing = "run";
    EXPECT_FALSE(sprite_play_state(s));

    // This list starts with nothing playing and a start of 0, so "walk" and 10.125 below can only
    // come from the write.
    ValueList f = fields("", {"jump 0,1 @8"});
    write_play_fields(f, *after);
    EXPECT_EQ(f[3], Value::string("walk"));
    EXPECT_EQ(f[12], Value::number(1));
    EXPECT_EQ(f[13], Value::number(10.125));
    EXPECT_EQ(f[14], Value::boolean(false));
    EXPECT_EQ(f[15], Value::string(""));
}

TEST(Sprite, ProblemsOfItsFields) {
    // One sprite that breaks the checks together. Of the three texts only the first "walk" is
    // kept, so it is the one name the last two messages list.
    ValueList bad = fields("hero.gif", {"walk 0,1", "walk 2", "Bad!"}, "run", false, "fly");
    // Indexes 1, 6 and 11 are frame, pivot and tile. Lists of three and of one value test both
    // sides of the required length of two.
    bad[1] = Value::list({Value::integer(16), Value::integer(16), Value::integer(16)});
    bad[6] = Value::list({Value::number(0.5)});
    bad[11] = Value::list({Value::number(1), Value::number(1), Value::number(1)});
    // Two values of any size are the right shape: their range is the kind's to hold.
    ValueList pairs = fields("images/a.png", {}, "");
    pairs[1] = Value::list({Value::integer(0), Value::integer(16)});
    pairs[6] = Value::list({Value::number(2), Value::number(0)});
    pairs[11] = Value::list({});
    // One character over the limit of 24 and made of allowed letters, so that the length alone
    // makes it malformed.
    const std::string long_name(25, 'a');
    struct Case {
        const char* name;
        ValueList fields;
        std::vector<std::string> problems;
    };
    // The rows with a stock image show when names are looked up. Without own animations "anything"
    // passes, since the sheet may bring it, but a malformed name is still reported. A single own
    // animation, "idle", turns the lookup on, and "walk" is then a problem.
    const std::vector<Case> cases = {
        {"sound", fields("images/hero.png", {"walk 0,1"}, "walk"), {}},
        {"pairs of two or none", pairs, {}},
        {"a stock sheet's names are not looked up",
         fields("stock:hero_fox/side", {}, "anything"),
         {}},
        {"every line in its order",
         bad,
         {"image \"hero.gif\" must be a package image like \"images/sprites/fox.png\" or a "
          "stock sprite like \"stock:hero_fox/side\"",
          "frame must be two numbers, like [16, 16]", "pivot must be two numbers, like [16, 16]",
          "tile must be two numbers, like [16, 16]", "animations[1]: \"walk\" is there twice",
          "animations[2]: animation name \"Bad!\" must match [a-z0-9_]{1,24}",
          "playing \"run\" isn't one of the sprite's animations (walk)",
          "resume \"fly\" isn't one of the sprite's animations (walk)"}},
        {"the known names in item order",
         fields("images/a.png", {"walk 0", "idle 1"}, "jump"),
         {"playing \"jump\" isn't one of the sprite's animations (walk, idle)"}},
        {"no names with a package image",
         fields("images/a.png", {}, "idle"),
         {"playing \"idle\" isn't one of the sprite's animations (none)"}},
        {"a malformed name always",
         fields("stock:hero_fox/side", {}, "Idle", false, long_name),
         {"playing \"Idle\" isn't one of the sprite's animations (none)",
          "resume \"" + long_name + "\" isn't one of the sprite's animations (none)"}},
        {"own names with a stock image",
         fields("stock:hero_fox/side", {"idle 0"}, "walk"),
         {"playing \"walk\" isn't one of the sprite's animations (idle)"}},
    };
    // Whole lists are compared, so the wording, the order and the absence of further messages all
    // count.
    for (const Case& c : cases) EXPECT_EQ(sprite_problems(c.fields), c.problems) << c.name;
}

}  // namespace
}  // namespace morva::sprite
