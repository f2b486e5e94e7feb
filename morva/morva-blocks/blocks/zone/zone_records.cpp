/*
 * Builds each record's field table on first use and keeps it in a function-local static. The order
 * of the fields listed here is the order of the declared fields and parameters.
 */
#include "morva/morva-blocks/blocks/zone/zone_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<ZoneRecord>& ZoneRecord::table() {
    static const auto table =
        field_table<ZoneRecord>(field("players", &ZoneRecord::players, entities()));
    return table;
}

const FieldTable<ZonePlayer>& ZonePlayer::table() {
    using R = ZonePlayer;
    static const auto table =
        field_table<R>(field("zone", &R::zone, entity()), field("player", &R::player, entity()));
    return table;
}

}  // namespace morva::blocks
