#include "morva/morva-blocks/blocks/trading/live/trader_record.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/trading/live/trading_context.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::blocks {

TraderRecord trader_of(const world::World& world, ScriptId player) {
    TraderRecord record;
    const auto kind = world::kind_of(world, &TradingContext::trader);
    const ValueList* trader = kind ? world::component_values(world, player, *kind) : nullptr;
    if (!trader) return record;
    record.minutes = int_of(item_at(*trader, 0), 0);
    record.credit_coins = int_of(item_at(*trader, 1), 0);
    return record;
}

bool set_trader(world::World& world, ScriptId player, TraderRecord record) {
    const auto kind = world::kind_of(world, &TradingContext::trader);
    if (!kind) return false;
    const ValueList values = {Value::integer(std::max<std::int64_t>(record.minutes, 0)),
                              Value::integer(std::max<std::int64_t>(record.credit_coins, 0))};
    return world::apply_world_op(world, world::op::SetComponent{player, *kind, values}).has_value();
}

}  // namespace morva::blocks
