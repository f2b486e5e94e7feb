#include "morva/morva-blocks/blocks/respawn/respawn_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<CheckpointRecord>& CheckpointRecord::table() {
    using R = CheckpointRecord;
    static const auto table = field_table<R>(field("order", &R::order, integer(0, 10000)),
                                             field("spawn", &R::spawn, vector3()));
    return table;
}

const FieldTable<RespawnRecord>& RespawnRecord::table() {
    using R = RespawnRecord;
    static const auto table =
        field_table<R>(field("checkpoint", &R::checkpoint, integer(0, 10000)),
                       field("spectating", &R::spectating, entity()),
                       field("protected_until", &R::protected_until, number(0, 4294967296.0)),
                       field("killer", &R::killer, entity()),
                       field("reached", &R::reached, integer(0, 4294967295)));
    return table;
}

const FieldTable<CheckpointReached>& CheckpointReached::table() {
    using R = CheckpointReached;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("order", &R::order, integer(0, 10000)));
    return table;
}

const FieldTable<SpectatingChanged>& SpectatingChanged::table() {
    using R = SpectatingChanged;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("target", &R::target, entity()));
    return table;
}

const FieldTable<RespawnRequested>& RespawnRequested::table() {
    static const auto table =
        field_table<RespawnRequested>(field("player", &RespawnRequested::player, entity()));
    return table;
}

const FieldTable<PlayerProtected>& PlayerProtected::table() {
    using R = PlayerProtected;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("seconds", &R::seconds, number(0, 60)));
    return table;
}

}  // namespace morva::blocks
