#pragma once
// What may change hands in a trade or a gift, and the goods bought with platform credits that
// never do. An offer name ("pet:<id>", "currency:<id>", "coin" or an item id) names one thing;
// the game's settings and the commerce block's products decide which things are ever tradable;
// a player may offer an amount only of what they hold and did not buy with credits. The credit
// goods (coins, item copies and pets) are kept per player and saved once the player's saved
// credits have been read back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "morva/morva-blocks/blocks/inventory/inventory_state.h"
#include "morva/morva-blocks/blocks/trading/pending_trade.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The kind and id an offer name stands for: "pet:" and "currency:" prefixes first, then
/// "coin" (coins, when the game uses the currency block), else an item of the whole text.
std::pair<TradeGoodKind, std::string> parse_offer_name(const world::World& world,
                                                       std::string_view name);

/// Whether coins may be traded: the `currency` setting is not empty and the game uses the
/// currency block.
bool coins_tradable(const world::World& world);

/// Why an item may never be traded in this game ("credit" or "untradable"); none when it may.
std::optional<std::string_view> item_refusal(const world::World& world, std::string_view id);

/// Why a named currency may never be traded ("credit" or "untradable"); none when it may.
std::optional<std::string_view> currency_refusal(const world::World& world, std::string_view id);

/// Why the player may not offer `count` of the thing now; none when they may.
std::optional<std::string_view> line_refusal(const world::World& world, ScriptId player,
                                             TradeGoodKind kind, std::string_view id,
                                             std::int64_t count);

/// The copies of the item in the player's bar (0 without one).
std::int64_t held_item_count(const world::World& world, ScriptId player, std::string_view id);

/// The copies of the item in a bar read already.
std::int64_t held_item_count(const InventoryState& bar, std::string_view id);

/// The held copies that count as bought with credits: the recorded count, capped by what the
/// player holds now.
std::int64_t credit_item_count(const world::World& world, ScriptId player, std::string_view id);

/// Records `count` of the goods ("coin" for coins) as bought with credits, then saves.
void add_credit_goods(world::World& world, ScriptId player, std::string_view name,
                      std::int64_t count);

/// The player's coins not bought with credits.
std::int64_t free_coins(const world::World& world, ScriptId player);

/// Whether paying `amount` coins would use coins bought with credits.
bool pays_with_credit(const world::World& world, ScriptId player, std::int64_t amount);

/// Records a pet as bought with credits, then saves.
void mark_credit_pet(world::World& world, ScriptId player, std::int64_t pet);

/// Writes "trade.credit_items" (item, count, ... in id order) and "trade.credit_pets" (pet ids
/// ascending) into the player's save; nothing until the player's saved credits were read back.
void save_trade_credits(world::World& world, ScriptId player);

/// The head of a named currency's row: its offer name, display name and icon ("coin" when it
/// has none; the id as its name when the game does not declare it).
struct CurrencyEntry {
    std::string name;
    std::string label;
    std::string icon;
    bool operator==(const CurrencyEntry&) const = default;
};
CurrencyEntry currency_entry(const world::World& world, std::string_view id);

}  // namespace morva::blocks
