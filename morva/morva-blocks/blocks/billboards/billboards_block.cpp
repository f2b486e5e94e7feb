#include "morva/morva-blocks/blocks/billboards/billboards_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<BillboardRecord>& BillboardRecord::table() {
    static const auto table =
        field_table<BillboardRecord>(field("text", &BillboardRecord::text, declare::text(80)));
    return table;
}

BlockDescriptor declare_billboards_block() {
    BlockDescriptor d;
    d.name = "billboards";
    d.version = {1, 0};
    d.components.push_back(component("Billboard", BillboardRecord::table(), true));
    return d;
}

}  // namespace morva::blocks
