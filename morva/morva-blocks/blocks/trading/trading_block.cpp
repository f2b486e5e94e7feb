#include "morva/morva-blocks/blocks/trading/trading_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_trading_block() {
    BlockDescriptor d;
    d.name = "trading";
    d.version = {1, 0};
    d.needs = {"inventory"};
    d.settings = items<FieldDef>(
        field("trade", boolean(), yes()), field("gift", boolean(), yes()),
        field("tradable", list_of(text(32), 64), empty_list()),
        field("locked", list_of(text(32), 64), empty_list()),
        field("currency", text(16), Value::string("coins")), field("pets", boolean(), no()),
        field("range", number(0, 1000), num(0)), field("min_minutes", integer(0, 10080), whole(10)),
        field("gift_friends_only", boolean(), yes()), field("max_offer", integer(1, 16), whole(8)),
        field("confirm_seconds", number(2, 10), num(3)), field("ui", boolean(), yes()));
    return d;
}

}  // namespace morva::blocks
