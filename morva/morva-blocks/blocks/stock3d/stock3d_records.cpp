#include "morva/morva-blocks/blocks/stock3d/stock3d_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<ModelRecord>& ModelRecord::table() {
    using R = ModelRecord;
    static const auto table = field_table<R>(field("name", &R::name, text(48)),
                                             field("zones", &R::zones, list_of(color(), 4)));
    return table;
}

const FieldTable<MaterialRecord>& MaterialRecord::table() {
    using R = MaterialRecord;
    static const auto table =
        field_table<R>(field("name", &R::name, text(48)), field("tile", &R::tile, number(0, 1000)));
    return table;
}

const FieldTable<HoldingRecord>& HoldingRecord::table() {
    using R = HoldingRecord;
    static const auto table = field_table<R>(
        field("model", &R::model, text(64)),
        field("act", &R::act, one_of({"none", "equip", "attack", "reload"})),
        field("at", &R::at, number(0, 1000000000)), field("span", &R::span, number(0, 60)),
        field("n", &R::n, integer(0, 4294967295)), field("aim", &R::aim, boolean()));
    return table;
}

}  // namespace morva::blocks
