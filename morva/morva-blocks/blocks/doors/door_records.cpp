#include "morva/morva-blocks/blocks/doors/door_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<DoorRecord>& DoorRecord::table() {
    using R = DoorRecord;
    static const auto table = field_table<R>(
        field("owner", &R::owner, entity()), field("locked", &R::locked, boolean()),
        field("price", &R::price, integer(0, 1000000)), field("open", &R::open, boolean()));
    return table;
}

const FieldTable<DoorEvent>& DoorEvent::table() {
    using R = DoorEvent;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("door", &R::door, entity()));
    return table;
}

}  // namespace morva::blocks
