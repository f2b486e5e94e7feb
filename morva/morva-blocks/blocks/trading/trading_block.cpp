/*
 * Declares what the trading block is: its settings, components, events, functions, system and
 * settings check. Field lists come from the record and settings tables, so a field added to a
 * table reaches the declaration without a change here. The functions are different: their names,
 * parameters and results are written out by hand and must agree with what is bound under those
 * names. No trade runs here; the code only fills a descriptor.
 */
#include "morva/morva-blocks/blocks/trading/trading_block.h"

#include "morva/morva-blocks/blocks/trading/trading_records.h"
#include "morva/morva-blocks/blocks/trading/trading_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

// Ties each setting's key to its member, its type and its limits. `check_trading_settings` reads
// through this table and spells some of the same keys in its messages (`tradable`, `locked`,
// `pets`), so a renamed key has to change there too. The table is a function-local static, built
// on the first call and shared by reference afterwards.
const FieldTable<TradingSettings>& trading_settings_table() {
    using S = TradingSettings;
    // Limits are part of the type: `tradable` and `locked` take up to 64 ids of length 32 at most,
    // and `min_minutes` ends at 10080, which is 7 days.
    static const auto table = field_table<S>(
        field("trade", &S::trade, boolean()), field("gift", &S::gift, boolean()),
        field("tradable", &S::tradable, list_of(text(32), 64)),
        field("locked", &S::locked, list_of(text(32), 64)),
        field("currency", &S::currency, text(16)), field("pets", &S::pets, boolean()),
        field("range", &S::range, number(0, 1000)),
        field("min_minutes", &S::min_minutes, integer(0, 10080)),
        field("gift_friends_only", &S::gift_friends_only, boolean()),
        field("max_offer", &S::max_offer, integer(1, 16)),
        field("confirm_seconds", &S::confirm_seconds, number(2, 10)),
        field("ui", &S::ui, boolean()));
    return table;
}

BlockDescriptor declare_trading_block() {
    BlockDescriptor d;
    d.name = "trading";
    d.version = {1, 0};
    // Offers are cut to what the bag holds, hence the need for the inventory block. Commerce,
    // currency and pets are not listed, so code that uses them has to cope with their absence.
    d.needs = {"inventory"};
    d.settings = trading_settings_table().fields();
    // Both are 64-bit, since 4294967295 does not fit a signed 32-bit integer. Here the first
    // bounds versions and the second counts of goods.
    const std::int64_t u32_max = 4294967295, most = trade_count_limit;
    d.components.push_back(component("Trade", TradeRecord::table(), true));
    d.components.push_back(component("TradeRequest", TradeRequestRecord::table(), true));
    d.components.push_back(component("Trader", TraderRecord::table(), false));
    d.events.push_back(event("Requested", TradeAsked::table()));
    d.events.push_back(event("Started", TradeStarted::table()));
    // `back()` is the event pushed just before, so a `known` line has to stay right after its own
    // event: an event inserted between the two would take the mark instead.
    d.events.back().known = KnownEvent::trade_started;
    d.events.push_back(event("Changed", TradeChanged::table()));
    d.events.push_back(event("Ready", TradeReady::table()));
    d.events.push_back(event("Confirmed", TradeConfirmed::table()));
    d.events.push_back(event("Completed", TradeCompleted::table()));
    d.events.back().known = KnownEvent::trade_completed;
    d.events.push_back(event("Cancelled", TradeCancelled::table()));
    d.events.back().known = KnownEvent::trade_cancelled;
    d.events.push_back(event("Gifted", TradeGifted::table()));
    d.events.back().known = KnownEvent::trade_gifted;
    d.events.push_back(event("Refused", TradeRefused::table()));
    d.events.back().known = KnownEvent::trade_refused;

    auto two = [](const char* a, const char* b) {
        return items<ParamDecl>(param(a, entity()), param(b, entity()));
    };
    auto player = [] { return items<ParamDecl>(param("player", entity())); };
    // An optional parameter, so it stands last in `ready` and `confirm`.
    auto version = [&] { return one_or_none("version", integer(0, u32_max)); };
    // An answer may hold up to 32 texts; the 17 of `window` fit, and a row longer than 32 would
    // need a higher limit.
    auto lines = [] { return list_of(text(256), 32); };
    d.functions.push_back(function("request", two("from", "to"), boolean(), {}));
    d.functions.push_back(function("accept", two("player", "from"), boolean(), {}));
    d.functions.push_back(function("decline", two("player", "from"), boolean(), {}));
    d.functions.push_back(function("cancel", player(), boolean(), {}));
    d.functions.push_back(
        function("offer",
                 items<ParamDecl>(param("player", entity()), param("item", text(32)),
                                  param("count", integer(0, most))),
                 boolean(), {}));
    d.functions.push_back(function(
        "ready", items<ParamDecl>(param("player", entity()), param("on", boolean()), version()),
        boolean(), {}));
    d.functions.push_back(
        function("confirm", items<ParamDecl>(param("player", entity()), version()), boolean(), {}));
    d.functions.push_back(
        function("gift",
                 items<ParamDecl>(param("from", entity()), param("to", entity()),
                                  param("item", text(32)), param("count", integer(0, most))),
                 boolean(), {}));
    d.functions.push_back(function("allowed", player(), text(16), {}));
    d.functions.push_back(function("partner", player(), entity(), {}));
    d.functions.push_back(function("friends", two("a", "b"), boolean(), {}));
    d.functions.push_back(
        function("tradable", items<ParamDecl>(param("item", text(32))), boolean(), {}));
    d.functions.push_back(function("freeCoins", player(), integer(0, most), {}));
    d.functions.push_back(
        function("words",
                 items<ParamDecl>(param("viewer", entity()), param("reason", text(16)),
                                  param("subject", entity())),
                 text(256), {}));
    d.functions.push_back(function("window", player(), lines(), {}));
    // The declared index range is the same for `entry` and `giftEntry`, but the first entry is
    // not: `entry` counts from 1, so its 0 names no line, while `giftEntry` counts from 0.
    d.functions.push_back(
        function("entry",
                 items<ParamDecl>(param("player", entity()), param("theirs", boolean()),
                                  param("index", integer(0, 64))),
                 lines(), {}));
    d.functions.push_back(function(
        "bagEntry", items<ParamDecl>(param("player", entity()), param("index", integer(0, 64))),
        lines(), {}));
    d.functions.push_back(function(
        "giftEntry", items<ParamDecl>(param("player", entity()), param("index", integer(0, 64))),
        lines(), {}));
    d.functions.push_back(function("partners", player(), entities(), {}));
    d.functions.push_back(function("partnerRow", two("player", "other"), lines(), {}));
    d.functions.push_back(
        function("say",
                 items<ParamDecl>(param("key", text(16)), param("other", entity()),
                                  param("item", text(32)), param("count", integer(0, most))),
                 text(256), {}));
    d.functions.push_back(
        function("ended",
                 items<ParamDecl>(param("viewer", entity()), param("by", entity()),
                                  param("reason", text(16))),
                 text(256), {}));
    // `by` is a signed step, unlike the count of `offer`, which is why its range reaches down to
    // -1000000000.
    d.functions.push_back(
        function("adjust",
                 items<ParamDecl>(param("player", entity()), param("item", text(32)),
                                  param("by", integer(-most, most))),
                 boolean(), {}));
    d.functions.push_back(function("ui", {}, boolean(), {}));
    d.systems.push_back(system("trading", 0));
    // The last of the later checks before the kits'.
    d.settings_steps.later_check = {check_trading_settings, false, 70};
    d.host_service = HostService::trades;
    return d;
}

}  // namespace morva::blocks
