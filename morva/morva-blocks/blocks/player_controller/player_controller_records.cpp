/*
 * Defines the field tables that tie each record's members to declared names, types and ranges.
 * Every table() holds a function-local static, built at the first call and returned by reference,
 * so the declaration and the code that reads or writes values share one instance. Member
 * initialisers supply the defaults, and each should therefore lie inside the range given here.
 * Enumerated members store a variant's index, which makes the order of names inside one_of part of
 * the data's meaning.
 */
#include "morva/morva-blocks/blocks/player_controller/player_controller_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

// The largest unsigned 32-bit value, kept as a 64-bit integer because the members it bounds are
// std::int64_t.
constexpr std::int64_t u32_max = 4294967295;
constexpr double two_pi = 6.283185307179586;

}  // namespace

// The order fixes the bits of a move set: sprint is bit 0 and glide is bit 7. Reordering would
// change what existing indices mean, and a ninth name would be dropped by controller_move_set,
// which accepts indices below 8.
FieldType controller_move_names() {
    return one_of(
        {"sprint", "crouch", "slide", "double_jump", "wall_jump", "climb", "swim", "glide"});
}

const FieldTable<PlayerRecord>& PlayerRecord::table() {
    using R = PlayerRecord;
    static const auto table =
        field_table<R>(field("name", &R::name, text(32)), field("frozen", &R::frozen, boolean()),
                       field("size", &R::size, number(0.5, 4)),
                       field("size_seconds", &R::size_seconds, number(0.2, 10)));
    return table;
}

const FieldTable<SpeedScaleRecord>& SpeedScaleRecord::table() {
    static const auto table =
        field_table<SpeedScaleRecord>(field("scale", &SpeedScaleRecord::scale, number(0.25, 4)));
    return table;
}

// The state's default index 0 is walk, so walk has to stay first. Unlike ControllerSettings, this
// record keeps its moves as a list of indices rather than as bits. The jumps limit of 5 matches
// the highest air_jumps setting, so a full count still fits, and platform_turn spans one full turn
// either way.
const FieldTable<MotionRecord>& MotionRecord::table() {
    using R = MotionRecord;
    static const auto table = field_table<R>(
        field(
            "state", &R::state,
            one_of({"walk", "sprint", "crouch", "slide", "air", "glide", "climb", "swim", "wall"})),
        field("stamina", &R::stamina, number(0, 600)),
        field("moves", &R::moves, list_of(controller_move_names(), 8)),
        field("velocity", &R::velocity, vector3()), field("jumps", &R::jumps, integer(0, 5)),
        field("slip", &R::slip, vector3()),
        field("platform_velocity", &R::platform_velocity, vector3()),
        field("platform_swing", &R::platform_swing, vector3()),
        field("platform_turn", &R::platform_turn, number(-two_pi, two_pi)));
    return table;
}

const FieldTable<WaterRecord>& WaterRecord::table() {
    static const auto table =
        field_table<WaterRecord>(field("current", &WaterRecord::current, vector3()));
    return table;
}

const FieldTable<LaunchPadRecord>& LaunchPadRecord::table() {
    static const auto table =
        field_table<LaunchPadRecord>(field("velocity", &LaunchPadRecord::velocity, vector3()));
    return table;
}

// The factors speed, jump and gravity may reach 4 and are neutral at 1, while friction, bounce and
// duty stop at 1. The last three fields form the cycle: every 4 with duty 0.5 means on for 2 of
// every 4 seconds, and phase 1 starts it one second in. An every of 0 means no cycle, so the
// default duty of 0.5 has no effect by itself.
const FieldTable<MoveModifierRecord>& MoveModifierRecord::table() {
    using R = MoveModifierRecord;
    static const auto table = field_table<R>(
        field("on", &R::on, boolean()), field("target", &R::target, entity()),
        field("launch", &R::launch, vector3()), field("force", &R::force, vector3()),
        field("flow", &R::flow, vector3()), field("speed", &R::speed, number(0, 4)),
        field("jump", &R::jump, number(0, 4)), field("gravity", &R::gravity, number(0, 4)),
        field("friction", &R::friction, number(0, 1)), field("bounce", &R::bounce, number(0, 1)),
        field("to", &R::to, entity()), field("swim", &R::swim, boolean()),
        field("climb", &R::climb, boolean()), field("every", &R::every, number(0, 600)),
        field("duty", &R::duty, number(0, 1)), field("phase", &R::phase, number(0, 600)));
    return table;
}

const FieldTable<PushesRecord>& PushesRecord::table() {
    using R = PushesRecord;
    // Entry i of ticks belongs to entry i of pushes, so both lists need the same limit and have to
    // be changed together.
    static const auto table =
        field_table<R>(parallel_field("ticks", &R::ticks, list_of(integer(0, u32_max), 8)),
                       parallel_field("pushes", &R::pushes, list_of(vector3(), 8)));
    return table;
}

const FieldTable<LingerRecord>& LingerRecord::table() {
    using R = LingerRecord;
    // The stacks range of 1 to 10 is repeated in Lingering's stacks list; widening one alone would
    // let the two disagree.
    static const auto table = field_table<R>(field("seconds", &R::seconds, number(0, 600)),
                                             field("stacks", &R::stacks, integer(1, 10)));
    return table;
}

const FieldTable<LingeringRecord>& LingeringRecord::table() {
    using R = LingeringRecord;
    // Four lists describe one set of slows: item 2 of sources, speeds, stacks and untils is a
    // single slow. Adding or removing a slow has to touch all four at the same index, and the
    // shared limit of 16 keeps them equally long at most.
    static const auto table =
        field_table<R>(parallel_field("sources", &R::sources, list_of(entity(), 16)),
                       parallel_field("speeds", &R::speeds, list_of(number(0, 4), 16)),
                       parallel_field("stacks", &R::stacks, list_of(integer(1, 10), 16)),
                       parallel_field("untils", &R::untils, list_of(integer(0, u32_max), 16)));
    return table;
}

const FieldTable<PlayerModeRecord>& PlayerModeRecord::table() {
    using R = PlayerModeRecord;
    // Index 0 is playing, the default. The spectator flag is a field of its own, so the table does
    // not tie it to the spectating variant.
    static const auto table =
        field_table<R>(field("mode", &R::mode, one_of({"playing", "waiting", "spectating"})),
                       field("spectator", &R::spectator, boolean()));
    return table;
}

const FieldTable<PlacementsRecord>& PlacementsRecord::table() {
    static const auto table = field_table<PlacementsRecord>(
        field("count", &PlacementsRecord::count, integer(0, u32_max)));
    return table;
}

const FieldTable<PlayerChange>& PlayerChange::table() {
    using R = PlayerChange;
    // Both names are text rather than variants, which lets one payload carry move states for
    // MoveChanged and modes for ModeChanged.
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("from", &R::from, text(16)),
                       field("to", &R::to, text(16)));
    return table;
}

const FieldTable<PlayerLaunched>& PlayerLaunched::table() {
    using R = PlayerLaunched;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("pad", &R::pad, entity()));
    return table;
}

const FieldTable<PlayerMovedBy>& PlayerMovedBy::table() {
    using R = PlayerMovedBy;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("part", &R::part, entity()));
    return table;
}

const FieldTable<SpectateStepped>& SpectateStepped::table() {
    using R = SpectateStepped;
    // The range also admits 0, which is the member's default and stands for no step.
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("step", &R::step, integer(-1, 1)));
    return table;
}

}  // namespace morva::blocks
