// The input's trip between the world and the wire: every press kind both ways, the fields that
// stay at home, and the positions and directions of presses.

#include "morva/morva-world/input/input_wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "morva/morva-world/actions/press_layout.h"

namespace morva::world {
namespace {

namespace ia = dravo::net::input_action;

ControlInput moving_input(Press press) {
    ControlInput input;
    input.press = press;
    input.tick = 41;
    input.stick = {0.25f, -1};
    input.yaw = 1.5f;
    input.pitch = -0.5f;
    input.held_actions = 0b1010;
    input.acked_tick = 37;
    input.jump = 1;
    input.jump_held = 1;
    input.primary = 1;
    input.interact = 0;
    input.flag = 1;
    return input;
}

TEST(InputWire, EveryPressKindTravelsBothWays) {
    struct Case {
        const char* what;
        Press press;
        std::size_t wire_tag;
    };
    const Case cases[] = {
        {"equip", flag_press(PressKind::Equip, 3), 0},
        {"emote", flag_press(PressKind::Emote, 5), 1},
        {"place", place_press({0, 0, {1000, -2000, 300}, {4, 3, 0}}), 2},
        {"place turned", place_press({0, 0, {1, 2, 3}, {2, 0, 3}}), 2},
        {"place turned on a wall", place_press({0, 0, {1, 2, 3}, {9, 4, 179}}), 2},
        {"move a piece", place_press({1, 88, {5, 6, 7}, {1, 2, 5}}), 2},
        {"drag with a drop target",
         drag_press({0x12345678u, std::nullopt, 31, {100, 200, -300}, 2}), 3},
        {"drag without", drag_press({std::nullopt, std::nullopt, 9, {1, 2, 3}, 0}), 3},
        {"removal", remove_press(77), 4},
        {"tap", tap_press({12, {10, 20, 30}, {0, 1000, -5}, 1}), 5},
        {"tap on nothing", tap_press({std::nullopt, {-1, 0, 1}, {}, 0}), 5},
    };
    for (const Case& c : cases) {
        const ControlInput input = moving_input(c.press);
        const auto wire = wire_input_of(input);
        ASSERT_TRUE(wire.action) << c.what;
        EXPECT_EQ(wire.action->index(), c.wire_tag) << c.what;
        EXPECT_EQ(control_input_from_wire(wire), input) << c.what;
        EXPECT_EQ(as_sent(input), input) << c.what;
    }
    const ControlInput still = moving_input(Press{});
    EXPECT_FALSE(wire_input_of(still).action);
    EXPECT_EQ(control_input_from_wire(wire_input_of(still)), still);
}

TEST(InputWire, FieldsInWireOrder) {
    const auto wire = wire_input_of(moving_input(flag_press(PressKind::Equip, 2)));
    EXPECT_EQ(wire.seq, 41u);
    EXPECT_EQ(wire.move_x, 0.25f);
    EXPECT_EQ(wire.move_z, -1);
    EXPECT_EQ(wire.yaw, 1.5f);
    EXPECT_EQ(wire.pitch, -0.5f);
    EXPECT_TRUE(wire.jump);
    EXPECT_TRUE(wire.aux_flag);
    EXPECT_TRUE(wire.primary);
    EXPECT_FALSE(wire.interact);
    EXPECT_EQ(wire.keys_down, 0b1010u);
    EXPECT_EQ(wire.seen_tick, 37u);
    EXPECT_EQ(std::get<ia::Slot>(*wire.action).slot, 2);
}

TEST(InputWire, WhatStaysAtHome) {
    // A held jump without the press edge and the grab point of a drag have no wire field, and
    // a placement's face past 7 travels as 7 (refused as any past 4): the server reads the input
    // as `as_sent` says.
    ControlInput held = moving_input(Press{});
    held.jump = 0;
    EXPECT_EQ(as_sent(held).jump, 1);
    const auto drag =
        read_drag(as_sent(moving_input(drag_press({7, {{1, 2, 3}}, 5, {4, 5, 6}, 1}))).press);
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->drop_target, 7u);
    EXPECT_FALSE(drag->point);
    EXPECT_EQ(drag->pointer, (std::array<std::int32_t, 3>{4, 5, 6}));
    const auto place =
        read_place(as_sent(moving_input(place_press({1, 5, {}, {1, 200, 3}}))).press);
    EXPECT_EQ(place->orientation, (std::array<std::uint8_t, 3>{1, 7, 3}));
    EXPECT_EQ(place->moving, 1);
    // The wire's placement: the move flag and face as the kind, row and turn as a and b.
    const auto wire_place = wire_input_of(moving_input(place_press({1, 5, {}, {6, 3, 2}})));
    EXPECT_EQ(std::get<ia::Cell>(*wire_place.action), (ia::Cell{7, {}, 6, 2, 5u}));
    // A wire tap's normal beyond 16 bits saturates; a drag phase beyond a byte is held to 255.
    dravo::net::InputState wire;
    wire.action = ia::Tap{0, 0, {}, std::nullopt, dravo::net::IntVec3{40000, -40000, 3}};
    EXPECT_EQ(read_tap(control_input_from_wire(wire).press)->normal,
              (std::array<std::int16_t, 3>{32767, -32768, 3}));
    wire.action = ia::Point{{}, std::nullopt, false, 999, 0, 0};
    EXPECT_EQ(read_drag(control_input_from_wire(wire).press)->phase, 255);
}

TEST(InputWire, PressPositionsAndDirections) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Mm {
        float metres;
        std::int32_t mm;
    };
    for (const Mm& c : {Mm{1.2345f, 1235}, Mm{-0.0004f, 0}, Mm{-2.5f, -2500}, Mm{3e6f, 2147483647},
                        Mm{inf, 2147483647}, Mm{-inf, -2147483647 - 1}, Mm{nan, 0}}) {
        EXPECT_EQ(press_mm(c.metres), c.mm) << c.metres;
    }
    EXPECT_EQ(press_direction(0, 2, 0), (std::array<std::int16_t, 3>{0, 1000, 0}));
    EXPECT_EQ(press_direction(3, 0, -4), (std::array<std::int16_t, 3>{600, 0, -800}));
    EXPECT_EQ(press_direction(0, 0, 0), (std::array<std::int16_t, 3>{0, 1000, 0}));
    EXPECT_EQ(press_direction(nan, 1, 0), (std::array<std::int16_t, 3>{0, 1000, 0}));
}

}  // namespace
}  // namespace morva::world
