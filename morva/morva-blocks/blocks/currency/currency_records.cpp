/*
 * Ties the currency records to their field tables and completes the currency rows. Each table is a
 * function-local static, built on first use and shared by reference afterwards. Code that gets a
 * CurrencyDef through read_currency_row can rely on max being at least 1 and start lying within
 * 0..max, which the later clamps to max need.
 */
#include "morva/morva-blocks/blocks/currency/currency_records.h"

#include <algorithm>

#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/settings/settings_rules.h"

namespace morva::blocks {

using namespace declare;

namespace {

FieldType amount() { return integer(0, currency_amount_limit); }

}  // namespace

const FieldTable<WalletRecord>& WalletRecord::table() {
    static const auto table =
        field_table<WalletRecord>(field("balance", &WalletRecord::balance, amount()));
    return table;
}

const FieldTable<ResourcesRecord>& ResourcesRecord::table() {
    using R = ResourcesRecord;
    // The two lists pair up by position: amounts[i] belongs to ids[i], which is how stored_amount
    // reads them.
    static const auto table =
        field_table<R>(parallel_field("ids", &R::ids, list_of(text(32), 16)),
                       parallel_field("amounts", &R::amounts, list_of(amount(), 16)));
    return table;
}

const FieldTable<CurrencyDef>& CurrencyDef::table() {
    using R = CurrencyDef;
    static const auto table =
        field_table<R>(field("id", &R::id, text(32)), field("name", &R::name, text(32)),
                       field("icon", &R::icon, text(64)), field("start", &R::start, amount()),
                       field("max", &R::max, integer(1, currency_amount_limit)),
                       field("tradeable", &R::tradeable, boolean()));
    return table;
}

CurrencyDef completed_currency(CurrencyDef def) {
    if (def.name.empty()) def.name = humanize_id(def.id);
    // max is raised before start is clamped, since std::clamp needs an upper bound that is not
    // below the lower. A row with start 50 and max 0 ends with max 1 and start 1.
    def.max = std::max<std::int64_t>(def.max, 1);
    def.start = std::clamp<std::int64_t>(def.start, 0, def.max);
    return def;
}

CurrencyDef read_currency_row(std::span<const Value> row) {
    return completed_currency(read_record<CurrencyDef>(row));
}

const FieldTable<CoinsChanged>& CoinsChanged::table() {
    using R = CoinsChanged;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("from", &R::from, amount()),
                       field("to", &R::to, amount()));
    return table;
}

const FieldTable<ResourceChanged>& ResourceChanged::table() {
    using R = ResourceChanged;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("id", &R::id, text(32)),
                       field("from", &R::from, amount()), field("to", &R::to, amount()));
    return table;
}

}  // namespace morva::blocks
