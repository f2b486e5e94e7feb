// Change tests of movement-effect lists: exact, field by field, with IEEE floats.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "morva/morva-world/registry/engine_values.h"

namespace morva::world {
namespace {

// Both optional vectors are set, so the cases can move them as well as clear them. The bounce
// stays at its default of zero, which the minus zero case relies on.
MoveEffect sample() {
    MoveEffect e;
    e.id = 4;
    e.key = "ice";
    e.start = 10;
    e.until = 70;
    e.stack = StackMode::max;
    e.speed = 2.0f;
    e.friction = 0.1f;
    e.force = Vec3{0, 5, 0};
    e.flow = Vec3{1, 0, 2};
    e.to = Vec3{3, 4, 5};
    e.blink = Vec3{0, 0, 9};
    return e;
}

// Tests two relations side by side. Body equality looks at what an effect does to a move and
// ignores id, key, start, until and stack; list equality needs those to match too. Changing the id
// from 4 to 5 therefore leaves the bodies equal but not the lists.
TEST(MoveEffectsEqual, EveryFieldCounts) {
    struct Case {
        const char* name;
        std::function<void(MoveEffect&)> change;
        bool body_equal;
        bool list_equal;
    };
    // The first rows and the last one fix how floats compare: by value, so -0.0 equals 0 despite
    // its different bits, and NaN equals nothing.
    const Case cases[] = {
        {"unchanged", [](MoveEffect&) {}, true, true},
        {"minus zero equals zero", [](MoveEffect& e) { e.bounce = -0.0f; }, true, true},
        {"id", [](MoveEffect& e) { e.id = 5; }, true, false},
        {"key", [](MoveEffect& e) { e.key = "ic"; }, true, false},
        {"start", [](MoveEffect& e) { e.start = 11; }, true, false},
        {"until", [](MoveEffect& e) { e.until = 71; }, true, false},
        {"stack", [](MoveEffect& e) { e.stack = StackMode::replace; }, true, false},
        {"speed", [](MoveEffect& e) { e.speed = 2.5f; }, false, false},
        {"jump", [](MoveEffect& e) { e.jump = 0.0f; }, false, false},
        {"gravity", [](MoveEffect& e) { e.gravity = 3.0f; }, false, false},
        {"friction", [](MoveEffect& e) { e.friction = 0.2f; }, false, false},
        {"bounce", [](MoveEffect& e) { e.bounce = 0.5f; }, false, false},
        {"freeze", [](MoveEffect& e) { e.freeze = true; }, false, false},
        {"force", [](MoveEffect& e) { e.force.y = 6; }, false, false},
        {"flow", [](MoveEffect& e) { e.flow.z = 3; }, false, false},
        {"teleport point moved",
         [](MoveEffect& e) {
             e.to = Vec3{3, 4, 6};
         },
         false, false},
        {"teleport point gone", [](MoveEffect& e) { e.to.reset(); }, false, false},
        {"blink gone", [](MoveEffect& e) { e.blink.reset(); }, false, false},
        {"blink moved",
         [](MoveEffect& e) {
             e.blink = Vec3{0, 1, 9};
         },
         false, false},
        {"nan speed", [](MoveEffect& e) { e.speed = std::nanf(""); }, false, false},
    };
    for (const Case& c : cases) {
        // Each case changes a new sample, so changes do not add up from row to row.
        MoveEffect changed = sample();
        c.change(changed);
        EXPECT_EQ(move_effect_body_equal(sample(), changed), c.body_equal) << c.name;
        EXPECT_EQ(move_effects_equal({sample()}, {changed}), c.list_equal) << c.name;
    }
}

TEST(MoveEffectsEqual, ListsCompareInOrderAndByLength) {
    MoveEffect a = sample();
    MoveEffect b = sample();
    // Only the id tells b from a, 9 against 4, which is enough for the swapped pair below to count
    // as different.
    b.id = 9;
    EXPECT_TRUE(move_effects_equal({}, {}));
    EXPECT_TRUE(move_effects_equal({a, b}, {a, b}));
    EXPECT_FALSE(move_effects_equal({a, b}, {b, a}));
    EXPECT_FALSE(move_effects_equal({a}, {a, a}));
    // Absent teleport points and blinks on both sides are equal.
    MoveEffect plain;
    EXPECT_TRUE(move_effect_body_equal(plain, MoveEffect{}));
    // A NaN never equals itself, so an effect holding one always counts as changed.
    MoveEffect nan = sample();
    nan.flow.x = std::nanf("");
    // Both lists hold copies of the same effect, so a comparison of raw bytes would wrongly call
    // them equal.
    EXPECT_FALSE(move_effects_equal({nan}, {nan}));
}

}  // namespace
}  // namespace morva::world
