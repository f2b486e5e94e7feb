/*
 * Builds the field tables of the physics-play records, tying a field name to a member and to the
 * kind of value and bounds it takes. A table is a function-local static, so it is built on the
 * first call of its `table()` and the returned reference stays good for the rest of the program.
 * The two helpers at the top give several tables the same bounds, so a change there reaches all
 * the fields that use them.
 */
#include "morva/morva-blocks/blocks/physics_play/physics_play_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

// The range of a world time. It starts at 0 because 0 is itself a stored value: an `Explosive`
// that isn't lit has `ends_at` 0.
FieldType clock() { return number(0, 4294967296.0); }
// Shared by health, its starting value and the knock speed, so raising the limit for one raises it
// for the others.
FieldType amount() { return number(0, 1000000); }

}  // namespace

const FieldTable<GrabbableRecord>& GrabbableRecord::table() {
    static const auto table =
        field_table<GrabbableRecord>(field("mass", &GrabbableRecord::mass, number(0.1, 1000)));
    return table;
}

const FieldTable<CarryingRecord>& CarryingRecord::table() {
    static const auto table =
        field_table<CarryingRecord>(field("target", &CarryingRecord::target, entity()));
    return table;
}

const FieldTable<CarriedRecord>& CarriedRecord::table() {
    using R = CarriedRecord;
    static const auto table =
        field_table<R>(field("by", &R::by, entity()), field("presses", &R::presses, integer(0, 5)));
    return table;
}

const FieldTable<BreakableRecord>& BreakableRecord::table() {
    using R = BreakableRecord;
    // `max` has to accept 0, the mark that the first tick has not set it yet.
    static const auto table = field_table<R>(
        field("health", &R::health, amount()), field("debris", &R::debris, integer(0, 12)),
        field("loot", &R::loot, text(32)), field("max", &R::max, amount()));
    return table;
}

const FieldTable<ExplosiveRecord>& ExplosiveRecord::table() {
    using R = ExplosiveRecord;
    // The member defaults have to stay within these bounds: radius 5 lies in 0.5 to 30, force 18
    // in 0 to 100.
    static const auto table = field_table<R>(
        field("radius", &R::radius, number(0.5, 30)), field("damage", &R::damage, number(0, 10000)),
        field("force", &R::force, number(0, 100)), field("fuse", &R::fuse, number(0, 60)),
        field("ends_at", &R::ends_at, clock()), field("by", &R::by, entity()));
    return table;
}

const FieldTable<UntilRecord>& UntilRecord::table() {
    static const auto table =
        field_table<UntilRecord>(field("until", &UntilRecord::until, clock()));
    return table;
}

const FieldTable<PlayHold>& PlayHold::table() {
    using R = PlayHold;
    // `declare::` is needed here: inside this struct the plain name `entity` finds the data
    // member, which hides the function. `PlayThrow` has the same clash, while records without such
    // a member call `entity()` directly.
    static const auto table = field_table<R>(field("player", &R::player, declare::entity()),
                                             field("entity", &R::entity, declare::entity()));
    return table;
}

const FieldTable<PlayThrow>& PlayThrow::table() {
    using R = PlayThrow;
    static const auto table = field_table<R>(field("player", &R::player, declare::entity()),
                                             field("entity", &R::entity, declare::entity()),
                                             field("velocity", &R::velocity, vector3()));
    return table;
}

const FieldTable<PlayEscape>& PlayEscape::table() {
    using R = PlayEscape;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("by", &R::by, entity()));
    return table;
}

const FieldTable<PlayBroken>& PlayBroken::table() {
    using R = PlayBroken;
    static const auto table =
        field_table<R>(field("part", &R::part, entity()), field("by", &R::by, entity()),
                       field("position", &R::position, vector3()));
    return table;
}

const FieldTable<PlayExploded>& PlayExploded::table() {
    using R = PlayExploded;
    static const auto table = field_table<R>(field("position", &R::position, vector3()),
                                             field("source", &R::source, entity()));
    return table;
}

const FieldTable<PlayKnocked>& PlayKnocked::table() {
    using R = PlayKnocked;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("by", &R::by, entity()),
                       field("speed", &R::speed, amount()));
    return table;
}

}  // namespace morva::blocks
