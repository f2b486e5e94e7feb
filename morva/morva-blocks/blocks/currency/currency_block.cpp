#include "morva/morva-blocks/blocks/currency/currency_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_currency_block() {
    BlockDescriptor d;
    d.name = "currency";
    d.version = {1, 0};
    d.settings = items<FieldDef>(field("start", integer(0, 1000000), whole(0)),
                                 field("max", integer(1, 1000000000), whole(1000000)),
                                 field("ui", boolean(), yes()), field("coins", boolean(), yes()));
    d.tables.push_back(table(
        "currencies", 8,
        items<FieldDef>(field("id", text(32), empty_text()), field("name", text(32), empty_text()),
                        field("icon", text(64), empty_text()),
                        field("start", integer(0, 1000000000), whole(0)),
                        field("max", integer(1, 1000000000), whole(1000000000)),
                        field("tradeable", boolean(), no()))));
    return d;
}

}  // namespace morva::blocks
