#include "morva/morva-blocks/blocks/balls/balls_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<BallComponent>& BallComponent::table() {
    using R = BallComponent;
    static const auto table = field_table<R>(
        field("bounce", &R::bounce, number(0, 1)), field("friction", &R::friction, number(0, 2)),
        field("roll", &R::roll, number(0, 1)), field("velocity", &R::velocity, vector3()),
        field("spin", &R::spin, vector3()), field("mass", &R::mass, number(0.01, 1000)));
    return table;
}

const FieldTable<BumperRecord>& BumperRecord::table() {
    static const auto table =
        field_table<BumperRecord>(field("kick", &BumperRecord::kick, number(0, 60)));
    return table;
}

const FieldTable<BallSurfaceRecord>& BallSurfaceRecord::table() {
    using R = BallSurfaceRecord;
    static const auto table = field_table<R>(field("bounce", &R::bounce, number(0, 2)),
                                             field("friction", &R::friction, number(0, 4)));
    return table;
}

const FieldTable<FlipperComponent>& FlipperComponent::table() {
    using R = FlipperComponent;
    static const auto table = field_table<R>(
        field("side", &R::side, one_of({"left", "right"})),
        field("swing", &R::swing, number(1, 170)), field("speed", &R::speed, number(30, 7200)),
        field("raised", &R::raised, boolean()), field("angle", &R::angle, number(0, 170)),
        field("tip", &R::tip, number(0.1, 1)), field("action", &R::action, text(32)),
        field("owner", &R::owner, entity()));
    return table;
}

const FieldTable<BallTriggerRecord>& BallTriggerRecord::table() {
    static const auto table =
        field_table<BallTriggerRecord>(field("balls", &BallTriggerRecord::balls, integer(0, 4096)));
    return table;
}

const FieldTable<BallHit>& BallHit::table() {
    using R = BallHit;
    static const auto table =
        field_table<R>(field("ball", &R::ball, entity()), field("part", &R::part, entity()),
                       field("speed", &R::speed, number(0, 1000)));
    return table;
}

const FieldTable<BallAtTrigger>& BallAtTrigger::table() {
    using R = BallAtTrigger;
    static const auto table =
        field_table<R>(field("ball", &R::ball, entity()), field("part", &R::part, entity()));
    return table;
}

}  // namespace morva::blocks
