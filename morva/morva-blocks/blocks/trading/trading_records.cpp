/*
 * Builds the field table of each trading record, where a member gets its field name, type and
 * limits. Each table is a function-local static, made on the first call and answered by reference,
 * so its users share one instance. Because a table names members by pointer, a member added to a
 * struct stays out of the declaration, reads and writes until it is listed here. The shared list
 * types keep the limits of a `Trade` line and a `Completed` line equal.
 */
#include "morva/morva-blocks/blocks/trading/trading_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

constexpr std::int64_t u32_max = 4294967295, most = trade_count_limit;

// Eight is just enough for "currency", the longest kind name; a longer one would need a wider
// limit here and in `TradeGifted`. The 25 is repeated in the id, count and tick lists and has to
// stay the same in all of them, since one line takes an item from each.
FieldType kind_list() { return list_of(text(8), 25); }
FieldType id_list() { return list_of(text(64), 25); }
FieldType count_list() { return list_of(integer(0, most), 25); }

}  // namespace

const FieldTable<TradeRecord>& TradeRecord::table() {
    using R = TradeRecord;
    // The range of `since` starts at -1 to admit its default, which marks that the two sides are
    // not both ready; 0 could not serve, being a possible tick.
    static const auto table = field_table<R>(
        // The lines read item for item: one item per line side by side, a shorter list's
        // missing items as the empty text or 0.
        field("with", &R::with, entity()), parallel_field("kinds", &R::kinds, kind_list()),
        parallel_field("ids", &R::ids, id_list()),
        parallel_field("counts", &R::counts, count_list()),
        parallel_field("ticks", &R::ticks, list_of(integer(0, u32_max), 25)),
        field("ready", &R::ready, boolean()), field("confirmed", &R::confirmed, boolean()),
        field("version", &R::version, integer(0, u32_max)),
        field("since", &R::since, integer(-1, u32_max)));
    return table;
}

const FieldTable<TradeRequestRecord>& TradeRequestRecord::table() {
    using R = TradeRequestRecord;
    static const auto table = field_table<R>(field("to", &R::to, entity()),
                                             field("until", &R::until, integer(0, u32_max)));
    return table;
}

const FieldTable<TraderRecord>& TraderRecord::table() {
    using R = TraderRecord;
    static const auto table =
        field_table<R>(field("minutes", &R::minutes, integer(0, most)),
                       field("credit_coins", &R::credit_coins, integer(0, most)));
    return table;
}

const FieldTable<TradeAsked>& TradeAsked::table() {
    using R = TradeAsked;
    static const auto table =
        field_table<R>(field("from", &R::from, entity()), field("to", &R::to, entity()));
    return table;
}

const FieldTable<TradeStarted>& TradeStarted::table() {
    using R = TradeStarted;
    static const auto table =
        field_table<R>(field("a", &R::a, entity()), field("b", &R::b, entity()));
    return table;
}

const FieldTable<TradeChanged>& TradeChanged::table() {
    using R = TradeChanged;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("version", &R::version, integer(0, most)));
    return table;
}

const FieldTable<TradeReady>& TradeReady::table() {
    using R = TradeReady;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("on", &R::on, boolean()));
    return table;
}

const FieldTable<TradeConfirmed>& TradeConfirmed::table() {
    using R = TradeConfirmed;
    static const auto table = field_table<R>(field("player", &R::player, entity()));
    return table;
}

const FieldTable<TradeCompleted>& TradeCompleted::table() {
    using R = TradeCompleted;
    // Each side has its own three lists, in which one index is one good: `ids_a[2]` and
    // `counts_a[2]` belong to `kinds_a[2]`. The ticks of a `Trade` are not carried.
    static const auto table = field_table<R>(
        field("a", &R::a, entity()), field("b", &R::b, entity()),
        field("kinds_a", &R::kinds_a, kind_list()), field("ids_a", &R::ids_a, id_list()),
        field("counts_a", &R::counts_a, count_list()), field("kinds_b", &R::kinds_b, kind_list()),
        field("ids_b", &R::ids_b, id_list()), field("counts_b", &R::counts_b, count_list()));
    return table;
}

const FieldTable<TradeCancelled>& TradeCancelled::table() {
    using R = TradeCancelled;
    static const auto table =
        field_table<R>(field("by", &R::by, entity()), field("other", &R::other, entity()),
                       field("reason", &R::reason, text(16)));
    return table;
}

const FieldTable<TradeGifted>& TradeGifted::table() {
    using R = TradeGifted;
    // One good, so plain fields; kind and id keep the limits that a single element has in the
    // lists above, 8 and 64.
    static const auto table =
        field_table<R>(field("from", &R::from, entity()), field("to", &R::to, entity()),
                       field("kind", &R::kind, text(8)), field("id", &R::id, text(64)),
                       field("count", &R::count, integer(0, most)));
    return table;
}

const FieldTable<TradeRefused>& TradeRefused::table() {
    using R = TradeRefused;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("reason", &R::reason, text(16)),
                       field("subject", &R::subject, entity()));
    return table;
}

const FieldTable<BagChanged>& BagChanged::table() {
    using R = BagChanged;
    // This table is for reading another block's event: `declare_trading_block` does not declare
    // it, and a further payload field would need a member and an entry here before trading could
    // read it.
    static const auto table = field_table<R>(field("player", &R::player, entity()));
    return table;
}

}  // namespace morva::blocks
