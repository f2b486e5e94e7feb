// The player controller's named settings against its declaration, and the checked number
// reader every setting goes through.

#include "morva/morva-blocks/blocks/player_controller/player_controller_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "morva/morva-blocks/blocks/player_controller/player_controller_block.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/tests/named_positions.h"
#include "morva/morva-schema/value_reads.h"

namespace morva::blocks {
namespace {

using schema::Value;

// Names are matched by position in both directions: expect_named compares at::count with the
// number of declared settings and with the length of the table, so a setting added to the
// declaration needs a constant and a row here before this passes.
TEST(ControllerSettings, PositionsAndDefaultsAreTheDeclarations) {
    namespace at = controller_setting;
    const BlockDescriptor d = declare_player_controller_block();
    const testing::Named fields[] = {{at::walk_speed, "walk_speed"},
                                     {at::jump_height, "jump_height"},
                                     {at::moves, "moves"},
                                     {at::sprint_speed, "sprint_speed"},
                                     {at::stamina, "stamina"},
                                     {at::crouch_speed, "crouch_speed"},
                                     {at::slide_seconds, "slide_seconds"},
                                     {at::air_jumps, "air_jumps"},
                                     {at::wall_jump_push, "wall_jump_push"},
                                     {at::climb_speed, "climb_speed"},
                                     {at::swim_speed, "swim_speed"},
                                     {at::glide_fall, "glide_fall"},
                                     {at::auto_sprint, "auto_sprint"},
                                     {at::platform_momentum, "platform_momentum"},
                                     {at::coyote_time, "coyote_time"},
                                     {at::jump_buffer, "jump_buffer"},
                                     {at::variable_jump, "variable_jump"},
                                     {at::ground_accel, "ground_accel"},
                                     {at::air_accel, "air_accel"},
                                     {at::top_down_dirs, "top_down_dirs"},
                                     {at::player_collision, "player_collision"}};
    testing::expect_named(d.settings, at::count, fields, "player_controller settings");

    // The record's defaults are the declared ones: reading the declaration's defaults changes
    // nothing, and reading nothing gives the same record.
    ValueList defaults;
    // The reader takes values by position, so the defaults are pushed in declaration order.
    for (const FieldDef& f : d.settings) defaults.push_back(f.default_value);
    EXPECT_EQ(read_controller_settings(defaults), ControllerSettings{});
    // An empty list makes every setting a missing one, which has to end in the same record as the
    // declared defaults.
    EXPECT_EQ(read_controller_settings({}), ControllerSettings{});
}

TEST(ControllerSettings, ValuesByNameAndTheirFallbacks) {
    // Filling with the number 0 gives each setting not overwritten below a value that is present
    // but may be of another kind or outside its range. ground_accel is one of these: its 0 comes
    // out as 1.
    ValueList values(controller_setting::count, Value::number(0.0));
    values[controller_setting::walk_speed] = Value::number(7.5);
    // Variant n sets bit n, so 0 and 7 give 1 + 128 = 0b1000'0001. The string and variant 9 add no
    // bit, and they do not spoil the entries around them.
    values[controller_setting::moves] = Value::list(
        {Value::enumeration(0), Value::string("x"), Value::enumeration(7), Value::enumeration(9)});
    values[controller_setting::air_jumps] = Value::integer(9);
    values[controller_setting::variable_jump] = Value::string("no flag");
    values[controller_setting::top_down_dirs] = Value::integer(4);
    values[controller_setting::player_collision] = Value::enumeration(2);
    const ControllerSettings s = read_controller_settings(values);
    EXPECT_EQ(s.walk_speed, 7.5f);
    EXPECT_EQ(s.moves, 0b1000'0001) << "unknown variants and other kinds are skipped";
    EXPECT_EQ(s.air_jumps, 5) << "clamped";
    EXPECT_TRUE(s.variable_jump) << "a value of another kind gives the default";
    EXPECT_EQ(s.top_down_dirs, 4);
    EXPECT_EQ(s.player_collision, PlayerCollision::pass);
    EXPECT_EQ(s.ground_accel, 1.0f) << "held to the declared range";

    // An unknown mode reads as block, whereas the known mode 2 above reads as pass.
    values[controller_setting::player_collision] = Value::enumeration(7);
    EXPECT_EQ(read_controller_settings(values).player_collision, PlayerCollision::block);
}

// The reader before the table, kept to hold the table to it.
ControllerSettings former_controller_settings(std::span<const Value> settings) {
    namespace at = controller_setting;
    // The record starts from its defaults, and both lambdas below pass the field's present value
    // as the fallback. A missing setting or one of another kind therefore leaves its field as it
    // was.
    ControllerSettings s;
    // f32_of refuses NaN, infinities and numbers beyond the float range, but knows nothing of a
    // setting's declared range; that is where this reader and the table may differ.
    auto number = [&](std::size_t i, float& out) { out = f32_of(item_at(settings, i), out); };
    auto flag = [&](std::size_t i, bool& out) { out = bool_of(item_at(settings, i), out); };
    number(at::walk_speed, s.walk_speed);
    number(at::jump_height, s.jump_height);
    // Only a missing value keeps the default moves; a present one, whatever its kind, is handed to
    // controller_move_set.
    if (const Value* moves = item_at(settings, at::moves)) s.moves = controller_move_set(*moves);
    number(at::sprint_speed, s.sprint_speed);
    number(at::stamina, s.stamina);
    number(at::crouch_speed, s.crouch_speed);
    number(at::slide_seconds, s.slide_seconds);
    // The clamp runs on the 64-bit number before the narrowing. Cast first, 257 would wrap to 1
    // instead of ending at 5. A missing value reads as 1.
    s.air_jumps = static_cast<std::uint8_t>(
        std::clamp<std::int64_t>(int_of(item_at(settings, at::air_jumps), 1), 1, 5));
    number(at::wall_jump_push, s.wall_jump_push);
    number(at::climb_speed, s.climb_speed);
    number(at::swim_speed, s.swim_speed);
    number(at::glide_fall, s.glide_fall);
    flag(at::auto_sprint, s.auto_sprint);
    flag(at::platform_momentum, s.platform_momentum);
    number(at::coyote_time, s.coyote_time);
    number(at::jump_buffer, s.jump_buffer);
    flag(at::variable_jump, s.variable_jump);
    number(at::ground_accel, s.ground_accel);
    number(at::air_accel, s.air_accel);
    // Everything up to 5, zero and negatives included, means 4 directions, and from 6 on the
    // default stays. The fallback of 8 puts a missing value on the side that changes nothing.
    if (int_of(item_at(settings, at::top_down_dirs), 8) <= 5) s.top_down_dirs = 4;
    // The index is compared with count before the cast, so no value without an enumerator reaches
    // the record. Without an enumeration value the default stays.
    if (auto mode = enum_of(item_at(settings, at::player_collision))) {
        s.player_collision = *mode < static_cast<std::uint16_t>(PlayerCollision::count)
                                 ? static_cast<PlayerCollision>(*mode)
                                 : PlayerCollision::block;
    }
    return s;
}

// The table holds every number to its declared range, where the former reader held none.
TEST(ControllerSettings, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    // The listed names are the settings that former_controller_settings reads through its number
    // lambda. Flags, moves, air_jumps, top_down_dirs and player_collision are not listed, so a
    // difference there is not excused.
    testing::expect_readers_agree(
        controller_settings_table(), former_controller_settings,
        {"walk_speed", "jump_height", "sprint_speed", "stamina", "crouch_speed", "slide_seconds",
         "wall_jump_push", "climb_speed", "swim_speed", "glide_fall", "coyote_time", "jump_buffer",
         "ground_accel", "air_accel"});
    EXPECT_EQ(controller_settings_table().defaults(), ControllerSettings{});
}

// The fallback is -1, which none of the inputs equals, so a result of -1 can only mean that the
// value was refused. The largest float is about 3.4028e38: 3.4e38 still fits, while 1e300 and
// -1e39 do not. The integer 3 is refused for its kind, not its size.
TEST(ConfigReads, NumbersNarrowCheckedToFloats) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        Value value;
        float expect;
    } cases[] = {
        {"in range", Value::number(2.5), 2.5f},
        {"largest float", Value::number(3.4e38), 3.4e38f},
        {"beyond the float range", Value::number(1e300), -1.0f},
        {"below the float range", Value::number(-1e39), -1.0f},
        {"NaN", Value::number(std::nan("")), -1.0f},
        {"infinity", Value::number(inf), -1.0f},
        {"another kind", Value::integer(3), -1.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(f32_of(&c.value, -1.0f), c.expect) << c.name;
    // A null pointer stands for a missing setting and gives the fallback too.
    EXPECT_EQ(f32_of(nullptr, 4.0f), 4.0f);

    // A setting that no check has seen reads as its default, never as a value out of range.
    ValueList wild = {Value::number(1e300), Value::number(std::nan(""))};
    // Just the first two positions are filled, walk_speed and jump_height; both values are refused
    // and the declared 5 and 1.2 come back.
    const ControllerSettings s = read_controller_settings(wild);
    EXPECT_EQ(s.walk_speed, 5.0f);
    EXPECT_EQ(s.jump_height, 1.2f);
}

}  // namespace
}  // namespace morva::blocks
