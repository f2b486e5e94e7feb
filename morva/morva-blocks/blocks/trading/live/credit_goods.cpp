#include "morva/morva-blocks/blocks/trading/live/credit_goods.h"

#include <algorithm>
#include <set>
#include <vector>

#include "morva/morva-blocks/blocks/commerce/reads/commerce_context.h"
#include "morva/morva-blocks/blocks/currency/live/named_currencies.h"
#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/currency/reads/currency_context.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/pets/live/trades.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/blocks/trading/live/trader_record.h"
#include "morva/morva-blocks/blocks/trading/live/trades/trade_record.h"
#include "morva/morva-blocks/blocks/trading/live/trading_state.h"
#include "morva/morva-blocks/blocks/trading/reads/trading_context.h"
#include "morva/morva-blocks/blocks/trading/trading_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/settings_rules.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

constexpr std::string_view pet_prefix = "pet:", currency_prefix = "currency:";

// Whether the game uses the trading block, and the currency block beside it.
bool trades(const world::World& world) { return trading_context(world) != nullptr; }
bool coins_used(const world::World& world) { return currency_context(world) != nullptr; }

bool credit_bought(const world::World& world, std::string_view name) {
    const CommerceContext* commerce = commerce_context(world);
    return commerce && holds_text(commerce->credit_items, name);
}

bool coins_granted_now(const world::World& world, ScriptId player) {
    const TradingState* state = trading_state(world);
    return state && state->granted_coins.contains(player);
}

}  // namespace

std::int64_t free_coins(const world::World& world, ScriptId player) {
    const std::int64_t balance = wallet_balance(world, player).value_or(0);
    return std::max<std::int64_t>(balance - trader_of(world, player).credit_coins, 0);
}

std::pair<TradeGoodKind, std::string> parse_offer_name(const world::World& world,
                                                       std::string_view name) {
    if (name.starts_with(pet_prefix)) {
        return {TradeGoodKind::Pet, std::string(name.substr(pet_prefix.size()))};
    }
    if (name.starts_with(currency_prefix)) {
        return {TradeGoodKind::Currency, std::string(name.substr(currency_prefix.size()))};
    }
    if (name == "coin" && coins_used(world)) return {TradeGoodKind::Coins, {}};
    return {TradeGoodKind::Item, std::string(name)};
}

namespace {

// Whether every installed kit that has the hook lets the good change hands.
template <class Ask>
bool kits_allow(const world::World& world, Ask ask) {
    return std::ranges::all_of(world.kits, [&](const KitEntry& kit) { return ask(kit.second); });
}

}  // namespace

bool coins_tradable(const world::World& world) {
    return !trading_settings_of(world).currency.empty() && coins_used(world) &&
           kits_allow(world, [&](const KitHooks& hooks) {
               return !hooks.coins_tradeable || hooks.coins_tradeable(world);
           });
}

std::optional<std::string_view> item_refusal(const world::World& world, std::string_view id) {
    if (credit_bought(world, id)) return "credit";
    if (!is_plain_id(id)) return "untradable";
    if (id == "coin" && coins_used(world)) return "untradable";
    const TradingSettings& settings = trading_settings_of(world);
    if (std::ranges::find(settings.locked, id) != settings.locked.end()) return "untradable";
    if (!settings.tradable.empty() &&
        std::ranges::find(settings.tradable, id) == settings.tradable.end()) {
        return "untradable";
    }
    if (!kits_allow(world, [&](const KitHooks& hooks) {
            return !hooks.item_tradeable || hooks.item_tradeable(world, id);
        })) {
        return "untradable";
    }
    return std::nullopt;
}

std::optional<std::string_view> currency_refusal(const world::World& world, std::string_view id) {
    if (credit_bought(world, std::string(currency_prefix) + std::string(id))) return "credit";
    const auto def = find_currency(world, id);
    if (def && def->tradeable) return std::nullopt;
    return "untradable";
}

std::optional<std::string_view> line_refusal(const world::World& world, ScriptId player,
                                             TradeGoodKind kind, std::string_view id,
                                             std::int64_t count) {
    switch (kind) {
        case TradeGoodKind::Coins:
            if (!coins_tradable(world)) return "no_coins";
            if (wallet_balance(world, player).value_or(0) < count) return "missing";
            if (coins_granted_now(world, player) || free_coins(world, player) < count)
                return "credit_coins";
            return std::nullopt;
        case TradeGoodKind::Pet: {
            if (!pets_in_trades(world)) return "untradable";
            const auto pet = parse_pet_id(id);
            if (!pet) return "missing";
            const TradingState* state = trading_state(world);
            if (state) {
                const auto credit = state->credit_pets.find(player);
                if (credit != state->credit_pets.end() && credit->second.contains(*pet))
                    return "credit";
            }
            const std::vector<std::int64_t> owned = owned_pet_ids(world, player);
            if (std::ranges::find(owned, *pet) != owned.end()) return std::nullopt;
            return "missing";
        }
        case TradeGoodKind::Currency: {
            if (const auto refused = currency_refusal(world, id)) return refused;
            const auto held = named_balance(world, player, id);
            if (held && *held >= count) return std::nullopt;
            return "missing";
        }
        case TradeGoodKind::Item:
            break;
    }
    if (const auto refused = item_refusal(world, id)) return refused;
    const std::int64_t held = held_item_count(world, player, id);
    if (held < count) return "missing";
    if (held - credit_item_count(world, player, id) < count) return "credit";
    return std::nullopt;
}

std::int64_t held_item_count(const world::World& world, ScriptId player, std::string_view id) {
    const auto bar = read_inventory(world, player);
    return bar ? held_item_count(*bar, id) : 0;
}

std::int64_t held_item_count(const InventoryState& bar, std::string_view id) {
    std::int64_t total = 0;
    const std::size_t slots = std::min(bar.items.size(), bar.counts.size());
    for (std::size_t i = 0; i < slots; ++i) {
        if (bar.items[i] == id) total += bar.counts[i];
    }
    return total;
}

std::int64_t credit_item_count(const world::World& world, ScriptId player, std::string_view id) {
    const TradingState* state = trading_state(world);
    if (!state) return 0;
    const auto items = state->credit_items.find(player);
    if (items == state->credit_items.end()) return 0;
    const auto item = items->second.find(id);
    if (item == items->second.end()) return 0;
    return std::min(item->second, held_item_count(world, player, id));
}

void add_credit_goods(world::World& world, ScriptId player, std::string_view name,
                      std::int64_t count) {
    if (!trades(world) || count < 1) return;
    if (name == "coin" && coins_used(world)) {
        TraderRecord trader = trader_of(world, player);
        trader.credit_coins += count;
        (void)set_trader(world, player, trader);
    } else {
        auto& items = trading_state_mut(world).credit_items[player];
        auto [at, fresh] = items.try_emplace(std::string(name), 0);
        at->second += count;
    }
    save_trade_credits(world, player);
}

bool pays_with_credit(const world::World& world, ScriptId player, std::int64_t amount) {
    if (amount < 1 || !trades(world)) return false;
    if (coins_granted_now(world, player)) return true;
    return free_coins(world, player) < amount;
}

void mark_credit_pet(world::World& world, ScriptId player, std::int64_t pet) {
    if (!trades(world)) return;
    trading_state_mut(world).credit_pets[player].insert(pet);
    save_trade_credits(world, player);
}

void save_trade_credits(world::World& world, ScriptId player) {
    TradingState* state = world.store.resource_mut<TradingState>();
    if (!state || !state->restored.contains(player)) return;
    auto& pets = state->credit_pets[player];
    const std::vector<std::int64_t> owned = owned_pet_ids(world, player);
    std::erase_if(pets,
                  [&](std::int64_t id) { return std::ranges::find(owned, id) == owned.end(); });
    ValueList items;
    for (const auto& [item, count] : state->credit_items[player]) {
        items.push_back(Value::string(item));
        items.push_back(Value::integer(count));
    }
    ValueList pet_ids;
    for (const std::int64_t id : pets) pet_ids.push_back(Value::integer(id));
    if (!set_player_key(world, player, "trade.credit_items", Value::list(std::move(items)))) return;
    (void)set_player_key(world, player, "trade.credit_pets", Value::list(std::move(pet_ids)));
}

CurrencyEntry currency_entry(const world::World& world, std::string_view id) {
    CurrencyEntry entry{std::string(currency_prefix) + std::string(id), std::string(id), "coin"};
    if (const auto def = find_currency(world, id)) {
        entry.label = def->name;
        if (!def->icon.empty()) entry.icon = def->icon;
    }
    return entry;
}

}  // namespace morva::blocks
