#include "morva/morva-blocks/blocks/currency/live/wallet.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/currency/live/named_currencies.h"
#include "morva/morva-blocks/blocks/currency/reads/currency_context.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/inventory/reads/inventory_context.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// A stack of one item in a slot holds at most this many.
constexpr std::int64_t stack_limit = 999;

}  // namespace

std::int64_t wallet_max(const world::World& world) {
    const CurrencyContext* c = currency_context(world);
    return c ? c->settings.max : CurrencySettings{}.max;
}

std::optional<std::string_view> named_currency_of(std::string_view goods) {
    constexpr std::string_view prefix = "currency:";
    if (!goods.starts_with(prefix)) return std::nullopt;
    return goods.substr(prefix.size());
}

bool is_coin_goods(const world::World& world, std::string_view goods) {
    return goods == "coin" && currency_context(world) != nullptr;
}

std::optional<std::int64_t> wallet_balance(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &CurrencyContext::wallet);
    if (!kind) return std::nullopt;
    const ValueList* wallet = world::component_values(world, player, *kind);
    if (!wallet) return std::nullopt;
    return field_of(*wallet, &WalletRecord::balance);
}

std::int64_t set_wallet_balance(world::World& world, ScriptId player, std::int64_t value) {
    const auto kind = world::kind_of(world, &CurrencyContext::wallet);
    if (!kind) return 0;
    const auto held = wallet_balance(world, player);
    const std::int64_t old = held.value_or(0);
    const std::int64_t clamped =
        std::clamp<std::int64_t>(value, 0, std::max<std::int64_t>(wallet_max(world), 0));
    if (clamped == old && held) return old;
    if (!world::set_record(world, player, *kind, WalletRecord{clamped})) return old;
    if (clamped != old) {
        world::emit_event(world, &CurrencyContext::changed, CoinsChanged{player, old, clamped});
    }
    return clamped;
}

bool spend_coins(world::World& world, ScriptId player, std::int64_t amount) {
    const auto balance = wallet_balance(world, player);
    if (!balance || amount < 0 || *balance < amount) return false;
    if (amount == 0) return true;
    return set_wallet_balance(world, player, *balance - amount) == *balance - amount;
}

std::int64_t give_item(world::World& world, ScriptId player, std::string_view goods,
                       std::int64_t count) {
    if (const auto currency = named_currency_of(goods)) {
        const Value id = Value::string(std::string(*currency));
        const Value ask[] = {Value::entity(player), id};
        const auto old = int_answer(world::call_function(world, &CurrencyContext::named, ask));
        if (!old) return 0;
        const Value add[] = {Value::entity(player), Value::integer(count), id};
        const auto now = int_answer(world::call_function(world, &CurrencyContext::add_named, add));
        return now ? std::max<std::int64_t>(*now - *old, 0) : 0;
    }
    if (is_coin_goods(world, goods)) {
        const auto old = wallet_balance(world, player);
        if (!old) return 0;
        const Value args[] = {Value::entity(player), Value::integer(count)};
        const auto now = int_answer(world::call_function(world, &CurrencyContext::add, args));
        return now ? std::max<std::int64_t>(*now - *old, 0) : 0;
    }
    const Value args[] = {Value::entity(player), Value::string(std::string(goods)),
                          Value::integer(count)};
    return int_answer(world::call_function(world, &InventoryContext::give, args)).value_or(0);
}

bool can_receive_item(world::World& world, ScriptId player, std::string_view goods) {
    if (const auto currency = named_currency_of(goods)) {
        const auto def = find_currency(world, *currency);
        if (!def) return false;
        const Value ask[] = {Value::entity(player), Value::string(std::string(*currency))};
        const auto amount = int_answer(world::call_function(world, &CurrencyContext::named, ask));
        return amount && *amount < def->max;
    }
    if (is_coin_goods(world, goods)) {
        const auto balance = wallet_balance(world, player);
        return balance && *balance < wallet_max(world);
    }
    const auto state = read_inventory(world, player);
    if (!state) return false;
    for (std::size_t i = 0; i < state->items.size(); ++i) {
        if (state->items[i].empty()) return true;
        if (state->items[i] == goods && state->counts[i] < stack_limit) return true;
    }
    return false;
}

}  // namespace morva::blocks
