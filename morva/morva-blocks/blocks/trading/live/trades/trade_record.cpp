/*
 * Converts between a player's stored trade component and the forms the trading code works with,
 * and answers questions about pets in trades and the confirm wait. One reader builds an owned copy
 * that can be changed and written back, while lighter ones look straight into the stored values. A
 * trade is held as two records, one on each player, and counts as a pair only when they name each
 * other. The writer touches a single side, so a change to both needs two writes.
 */
#include "morva/morva-blocks/blocks/trading/live/trades/trade_record.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "morva/morva-blocks/blocks/trading/reads/trading_context.h"
#include "morva/morva-blocks/blocks/trading/trading_records.h"
#include "morva/morva-blocks/blocks/trading/trading_settings.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::blocks {

std::optional<OpenTrade> read_trade(const world::World& world, ScriptId player) {
    const auto held = world::record<TradeRecord>(world, player, &TradingContext::trade);
    // A record without a partner is treated as no trade at all.
    if (!held || !held->with) return std::nullopt;
    OpenTrade trade;
    trade.partner = *held->with;
    trade.lines = offer_lines(*held);
    trade.ready = held->ready;
    trade.confirmed = held->confirmed;
    trade.version = held->version;
    // The record holds `since` to -1 .. the largest tick, -1 meaning none.
    if (held->since >= 0) trade.since = static_cast<std::uint32_t>(held->since);
    return trade;
}

// Reads the lines without building a record. The texts in the view point into the stored
// component, so the view must be used before that component is changed or removed.
std::optional<TradeLinesView> read_trade_lines(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &TradingContext::trade);
    const ValueList* values = kind ? world::component_values(world, player, *kind) : nullptr;
    if (!values) return std::nullopt;
    const auto partner = field_of(*values, &TradeRecord::with);
    if (!partner) return std::nullopt;
    const std::span<const Value> kinds = field_of(*values, &TradeRecord::kinds);
    const std::span<const Value> ids = field_of(*values, &TradeRecord::ids);
    const std::span<const Value> counts = field_of(*values, &TradeRecord::counts);
    const std::span<const Value> ticks = field_of(*values, &TradeRecord::ticks);
    // As the record reads its parallel lists and `offer_lines` keeps their entries: a missing
    // or odd item as the empty text or 0, numbers held to their ranges.
    const auto text_at = [](std::span<const Value> list, std::size_t i) {
        const std::string* text = i < list.size() ? list[i].as_str() : nullptr;
        return text ? std::string_view(*text) : std::string_view();
    };
    const auto int_at = [](std::span<const Value> list, std::size_t i, std::int64_t most) {
        const std::int64_t* n = i < list.size() ? list[i].as_int() : nullptr;
        return n ? std::clamp<std::int64_t>(*n, 0, most) : 0;
    };
    static constexpr std::string_view line_kinds[] = {"item", "coins", "pet", "currency"};
    TradeLinesView view;
    view.partner = *partner;
    // The list of kinds sets the number of lines. If it has three entries and counts has only two,
    // the third count reads as 0 and that line is dropped.
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const std::string_view line_kind = text_at(kinds, i);
        if (std::ranges::find(line_kinds, line_kind) == std::end(line_kinds)) continue;
        // Clamping happens before the test, so a count of -4 becomes 0 and the line is skipped.
        const std::int64_t count = int_at(counts, i, trade_count_limit);
        if (count <= 0) continue;
        view.lines.push_back({line_kind, text_at(ids, i), count,
                              int_at(ticks, i, std::numeric_limits<std::uint32_t>::max())});
    }
    return view;
}

// Looks at the one field only, which spares callers that need no lines the cost of reading them.
std::optional<ScriptId> trade_partner(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &TradingContext::trade);
    const ValueList* values = kind ? world::component_values(world, player, *kind) : nullptr;
    return values ? field_of(*values, &TradeRecord::with) : std::nullopt;
}

// Replaces the whole record, so the trade passed in should come from a fresh read with only the
// intended fields changed.
bool write_trade(world::World& world, ScriptId player, const OpenTrade& trade) {
    TradeRecord record;
    record.with = trade.partner;
    set_offer_lines(record, trade.lines);
    record.ready = trade.ready;
    record.confirmed = trade.confirmed;
    record.version = trade.version;
    // The reverse of the reader: no start tick is stored as -1, and the wider type leaves room for
    // that beside the full tick range.
    record.since = trade.since ? std::int64_t{*trade.since} : -1;
    return world::set_record(world, player, &TradingContext::trade, record);
}

std::optional<std::pair<OpenTrade, OpenTrade>> trade_pair(const world::World& world,
                                                          ScriptId player) {
    auto mine = read_trade(world, player);
    if (!mine) return std::nullopt;
    auto theirs = read_trade(world, mine->partner);
    // The partner's record must point back at this player; otherwise one side could act on a
    // partner who is trading with someone else.
    if (!theirs || theirs->partner != player) return std::nullopt;
    return std::pair{std::move(*mine), std::move(*theirs)};
}
std::optional<std::int64_t> parse_pet_id(std::string_view text) {
    // `from_chars` does not accept a leading plus, so one is removed first: "+12" gives 12.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The whole text must be used up and the id positive, so "12a", "0", "-3", a lone "+" and
    // numbers too large for 64 bits give none.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || id <= 0) {
        return std::nullopt;
    }
    return id;
}

// Needs both the setting and a pets link in the context, so it is false when either is absent.
bool pets_in_trades(const world::World& world) {
    const TradingContext* c = trading_context(world);
    return c && c->settings.pets && c->pets;
}

std::uint32_t confirm_wait_ticks(const world::World& world) {
    const double seconds = trading_settings_of(world).confirm_seconds;
    // Rounded to the nearest tick: 2.5 seconds at 20 ticks a second is 50, and 0.12 seconds is
    // 2.4, which becomes 2.
    const double ticks = std::round(seconds * static_cast<double>(world.tick_hz));
    // The clamp must come before the cast, because converting a double outside the target's range
    // is undefined.
    return static_cast<std::uint32_t>(
        std::clamp(ticks, 0.0, double(std::numeric_limits<std::uint32_t>::max())));
}

bool confirm_open(const world::World& world, std::optional<std::uint32_t> since) {
    // Without a start tick Confirm is closed. The sum is made in 64 bits so a late start plus a
    // long wait cannot wrap round and open it early; a start at 100 with a wait of 60 opens at
    // tick 160.
    return since && std::uint64_t{world.tick} >= std::uint64_t{*since} + confirm_wait_ticks(world);
}

}  // namespace morva::blocks
