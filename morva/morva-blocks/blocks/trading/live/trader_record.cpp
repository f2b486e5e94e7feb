/*
 * Reads and writes a player's trading record as a whole through the block-record helpers, so a
 * caller changing one value must start from trader_of's copy or it resets the others.
 */
#include "morva/morva-blocks/blocks/trading/live/trader_record.h"

#include "morva/morva-blocks/blocks/trading/reads/trading_context.h"
#include "morva/morva-world/blocks/block_records.h"

namespace morva::blocks {

TraderRecord trader_of(const world::World& world, ScriptId player) {
    return world::record<TraderRecord>(world, player, &TradingContext::trader)
        .value_or(TraderRecord{});
}

bool set_trader(world::World& world, ScriptId player, const TraderRecord& record) {
    return world::set_record(world, player, &TradingContext::trader, record);
}

}  // namespace morva::blocks
