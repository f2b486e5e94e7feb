#include "morva/morva-blocks/blocks/shop/live/shop_purchase.h"

#include <optional>
#include <string>

#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/shop/reads/shop_context.h"
#include "morva/morva-blocks/blocks/shop/shop_records.h"
#include "morva/morva-blocks/blocks/trading/live/credit_goods.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/place_events.h"
#include "morva/morva-world/queries/aimed.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

using Stall = ShopRecord;

std::optional<Stall> read_stall(const world::World& world, ScriptId shop) {
    return world::record<ShopRecord>(world, shop, &ShopContext::shop);
}

// The player's amount of a named currency, through the currency block's `named`; none when
// the game declares no such currency or the player holds none of it.
std::optional<std::int64_t> named_amount(world::World& world, ScriptId player,
                                         const std::string& currency) {
    const Value args[] = {Value::entity(player), Value::string(currency)};
    return int_answer(world::call_function(world, &ShopContext::named, args));
}

// Whether the buyer can pay the price now.
bool covers(world::World& world, ScriptId player, const Stall& stall) {
    if (stall.price < 1) return true;
    const auto held = stall.currency.empty() ? wallet_balance(world, player)
                                             : named_amount(world, player, stall.currency);
    return held && *held >= stall.price;
}

// Takes the price; false when it no longer covers it.
bool charge(world::World& world, ScriptId player, const Stall& stall) {
    if (stall.price < 1) return true;
    if (!covers(world, player, stall)) return false;
    if (stall.currency.empty()) {
        // What coins bought with credits pay for counts as bought with credits too.
        const bool credit = pays_with_credit(world, player, stall.price);
        if (!spend_coins(world, player, stall.price)) return false;
        if (credit) add_credit_goods(world, player, stall.item, stall.count);
        return true;
    }
    const auto before = named_amount(world, player, stall.currency);
    const Value args[] = {Value::entity(player), Value::integer(-stall.price),
                          Value::string(stall.currency)};
    const auto after = int_answer(world::call_function(world, &ShopContext::add_named, args));
    return before && after && *after == *before - stall.price;
}

std::int64_t give_to_bag(world::World& world, ScriptId player, const Stall& stall) {
    const Value args[] = {Value::entity(player), Value::string(stall.item),
                          Value::integer(stall.count)};
    return int_answer(world::call_function(world, &ShopContext::give, args)).value_or(0);
}

}  // namespace

void refuse_purchase(world::World& world, ScriptId player, ScriptId shop, std::string_view reason) {
    world::emit_event(world, &ShopContext::refused, ShopRefused{player, shop, std::string(reason)});
}

bool shop_buy(world::World& world, ScriptId player, ScriptId shop) {
    const auto stall = read_stall(world, shop);
    if (!stall) return false;
    if (world::is_visitor(world, player)) {
        refuse_purchase(world, player, shop, "visitor");
        return false;
    }
    if (!covers(world, player, *stall)) {
        refuse_purchase(world, player, shop, "funds");
        return false;
    }
    // The bag as it was, put back whole when the purchase cannot finish.
    const std::optional<ValueList> saved = saved_inventory(world, player);
    auto undo = [&](std::string_view reason) {
        if (saved) restore_inventory(world, player, *saved);
        refuse_purchase(world, player, shop, reason);
        return false;
    };
    if (give_to_bag(world, player, *stall) < stall->count) return undo("full");
    if (!charge(world, player, *stall)) return undo("funds");
    if (const ShopContext* c = shop_context(world))
        world::emit_place_event(world, c->bought, record_values(ShopVisit{player, shop}));
    return true;
}

void shop_press(world::World& world, ScriptId player) {
    const ShopContext* c = shop_context(world);
    if (!c) return;
    const auto reach = static_cast<float>(c->settings.range);
    const auto stall = world::aimed_entity_with(world, player, reach, c->shop);
    if (!stall) return;
    if (c->settings.buy_on_press) {
        (void)shop_buy(world, player, *stall);
    } else {
        world::emit_place_event(world, c->opened, record_values(ShopVisit{player, *stall}));
    }
}

}  // namespace morva::blocks
