#include "morva/morva-blocks/blocks/dropper/dropper_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

FieldType coins() { return integer(0, 1000000); }

}  // namespace

const FieldTable<DropperRecord>& DropperRecord::table() {
    using R = DropperRecord;
    static const auto table = field_table<R>(
        field("value", &R::value, coins()), field("every", &R::every, number(0.2, 60)),
        field("enabled", &R::enabled, boolean()), field("owner", &R::owner, entity()));
    return table;
}

const FieldTable<ConveyorRecord>& ConveyorRecord::table() {
    static const auto table =
        field_table<ConveyorRecord>(field("speed", &ConveyorRecord::speed, number(0, 20)));
    return table;
}

const FieldTable<CollectorRecord>& CollectorRecord::table() {
    static const auto table = field_table<CollectorRecord>(
        field("multiplier", &CollectorRecord::multiplier, number(0, 100)));
    return table;
}

const FieldTable<OreRecord>& OreRecord::table() {
    using R = OreRecord;
    static const auto table =
        field_table<R>(field("value", &R::value, coins()), field("owner", &R::owner, entity()),
                       field("born", &R::born, integer(0, 4294967295)));
    return table;
}

const FieldTable<OreCollected>& OreCollected::table() {
    using R = OreCollected;
    static const auto table =
        field_table<R>(field("owner", &R::owner, entity()), field("amount", &R::amount, coins()));
    return table;
}

}  // namespace morva::blocks
