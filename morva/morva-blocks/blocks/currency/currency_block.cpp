/*
 * Declares the currency block: its settings, the currencies table with its row check, and the
 * components, events, functions and system it offers. bind_currency attaches code to the functions
 * and the system by the same names, and resolve_currency_context looks up the components and
 * events by theirs, so a name changed here must change there too. The functions' ranges come from
 * currency_amount_limit, which also bounds the stored amounts.
 */
#include "morva/morva-blocks/blocks/currency/currency_block.h"

#include "morva/morva-blocks/blocks/currency/currency_records.h"
#include "morva/morva-blocks/blocks/currency/currency_settings.h"
#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/settings/settings_steps.h"

namespace morva::blocks {

using namespace declare;

namespace {

// Without any currency row no player holds resources.
void prune_unused_resources(BlockConfig& own, std::span<const BlockConfig>) {
    // One non-empty table is enough to keep the component. Code that uses Resources must cope with
    // its absence, as write_resources does by returning early.
    bool any_row = false;
    for (const auto& rows : own.table_rows) any_row = any_row || !rows.empty();
    if (!any_row) drop_component(own, "Resources");
}

}  // namespace

const FieldTable<CurrencySettings>& CurrencySettings::table() {
    using S = CurrencySettings;
    // Each field has its own range and nothing here ties start to max: start 500 with max 100 fits
    // both. assign_joined takes the smaller, so that wallet begins at 100.
    static const auto table =
        field_table<S>(field("start", &S::start, integer(0, 1000000)),
                       field("max", &S::max, integer(1, 1000000000)),
                       field("ui", &S::ui, boolean()), field("coins", &S::coins, boolean()));
    return table;
}

BlockDescriptor declare_currency_block() {
    BlockDescriptor d;
    d.name = "currency";
    d.version = {1, 0};
    d.settings = currency_settings_table().fields();
    d.tables.push_back(table("currencies", 8, CurrencyDef::table().fields(), check_currency_rows));
    const std::int64_t most = currency_amount_limit;
    d.components.push_back(component("Wallet", WalletRecord::table(), true));
    d.components.push_back(component("Resources", ResourcesRecord::table(), true));
    d.events.push_back(event("Changed", CoinsChanged::table()));
    d.events.push_back(event("ResourceChanged", ResourceChanged::table()));
    d.functions.push_back(
        function("balance", items<ParamDecl>(param("player", entity())), integer(0, most), {}));
    d.functions.push_back(function(
        "add", items<ParamDecl>(param("player", entity()), param("n", integer(-most, most))),
        integer(0, most), {}));
    // Spending and moving judge their amount themselves: a negative one, or one past what any
    // player can hold, answers false where a clamp would have spent 0 or the most.
    d.functions.push_back(function(
        "spend", items<ParamDecl>(param("player", entity()), given_param("n", integer(0, most))),
        boolean(), {}));
    d.functions.push_back(function("transfer",
                                   items<ParamDecl>(param("from", entity()), param("to", entity()),
                                                    given_param("n", integer(0, most))),
                                   boolean(), {}));
    d.functions.push_back(
        function("named", items<ParamDecl>(param("player", entity()), param("id", text(32))),
                 integer(0, most), {}));
    // The id is the third argument here and in spendNamed but the second in named; the bound
    // functions read their arguments by these positions, so the order must match theirs.
    d.functions.push_back(
        function("addNamed",
                 items<ParamDecl>(param("player", entity()), param("n", integer(-most, most)),
                                  param("id", text(32))),
                 integer(0, most), {}));
    d.functions.push_back(
        function("spendNamed",
                 items<ParamDecl>(param("player", entity()), given_param("n", integer(0, most)),
                                  param("id", text(32))),
                 boolean(), {}));
    d.systems.push_back(system("assign_joined", 0));
    d.settings_steps.prune_after_tables = prune_unused_resources;
    return d;
}

}  // namespace morva::blocks
