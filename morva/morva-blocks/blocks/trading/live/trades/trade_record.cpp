#include "morva/morva-blocks/blocks/trading/live/trades/trade_record.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "morva/morva-blocks/blocks/trading/live/trading_context.h"
#include "morva/morva-blocks/blocks/trading/trading_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

constexpr std::size_t with_at = 0, ready_at = 5, confirmed_at = 6, version_at = 7, since_at = 8;

}  // namespace

std::optional<TradeRecord> read_trade(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &TradingContext::trade);
    const ValueList* values = kind ? world::component_values(world, player, *kind) : nullptr;
    if (!values) return std::nullopt;
    const auto partner = entity_of(item_at(*values, with_at));
    if (!partner) return std::nullopt;
    TradeRecord record;
    record.partner = *partner;
    record.lines = offer_entries(*values);
    record.ready = bool_of(item_at(*values, ready_at), false);
    record.confirmed = bool_of(item_at(*values, confirmed_at), false);
    record.version = int_of(item_at(*values, version_at), 0);
    const Value* since = item_at(*values, since_at);
    const std::int64_t* tick = since ? since->as_int() : nullptr;
    if (tick && *tick >= 0 && *tick <= std::numeric_limits<std::uint32_t>::max()) {
        record.since = static_cast<std::uint32_t>(*tick);
    }
    return record;
}

bool write_trade(world::World& world, ScriptId player, const TradeRecord& record) {
    const auto kind = world::kind_of(world, &TradingContext::trade);
    if (!kind) return false;
    ValueList kinds, ids, counts, ticks;
    for (const OfferedEntry& line : record.lines) {
        kinds.push_back(Value::string(line.kind));
        ids.push_back(Value::string(line.id));
        counts.push_back(Value::integer(line.count));
        ticks.push_back(Value::integer(line.tick));
    }
    ValueList values{Value::entity(record.partner),
                     Value::list(std::move(kinds)),
                     Value::list(std::move(ids)),
                     Value::list(std::move(counts)),
                     Value::list(std::move(ticks)),
                     Value::boolean(record.ready),
                     Value::boolean(record.confirmed),
                     Value::integer(record.version),
                     Value::integer(record.since ? std::int64_t{*record.since} : -1)};
    return world::apply_world_op(world, world::op::SetComponent{player, *kind, std::move(values)})
        .has_value();
}

std::optional<std::pair<TradeRecord, TradeRecord>> trade_pair(const world::World& world,
                                                              ScriptId player) {
    auto mine = read_trade(world, player);
    if (!mine) return std::nullopt;
    auto theirs = read_trade(world, mine->partner);
    if (!theirs || theirs->partner != player) return std::nullopt;
    return std::pair{std::move(*mine), std::move(*theirs)};
}

std::optional<std::int64_t> parse_pet_id(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || id <= 0) {
        return std::nullopt;
    }
    return id;
}

bool pets_in_trades(const world::World& world) {
    const TradingContext* c = trading_context(world);
    return c && c->settings.pets && c->pets;
}

std::uint32_t confirm_wait_ticks(const world::World& world) {
    const double seconds = trading_settings_of(world).confirm_seconds;
    const double ticks = std::round(seconds * static_cast<double>(world.tick_hz));
    return static_cast<std::uint32_t>(
        std::clamp(ticks, 0.0, double(std::numeric_limits<std::uint32_t>::max())));
}

bool confirm_open(const world::World& world, std::optional<std::uint32_t> since) {
    return since && std::uint64_t{world.tick} >= std::uint64_t{*since} + confirm_wait_ticks(world);
}

}  // namespace morva::blocks
