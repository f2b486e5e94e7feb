/*
 * Turns an index into one row of a player's bag, and puts offers, pets and gifts into short texts,
 * reading the world without changing it. bag_entry splits the index over coins, items, currencies
 * and pets and hands the place to a builder for that kind. The builders ask offered_count what
 * already lies in the open trade, so the shown count is what can still be added. Rows are worked
 * out anew on each call, so an index can mean another thing once the bag or the settings change.
 */
#include "morva/morva-blocks/blocks/trading/live/window/bag_entries.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/currency/live/named_currencies.h"
#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/pets/live/trades.h"
#include "morva/morva-blocks/blocks/trading/live/credit_goods.h"
#include "morva/morva-blocks/blocks/trading/live/trader_record.h"
#include "morva/morva-blocks/blocks/trading/live/trades/offer_lines.h"
#include "morva/morva-blocks/blocks/trading/live/trades/trade_record.h"
#include "morva/morva-blocks/blocks/trading/live/window/reason_words.h"
#include "morva/morva-blocks/blocks/trading/reads/trading_context.h"
#include "morva/morva-blocks/blocks/trading/trading_settings.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/items/items.h"

namespace morva::blocks {

namespace {

using Entry = std::vector<std::string>;

std::string currency_setting(const world::World& world) {
    return trading_settings_of(world).currency;
}

// The words the player reads for why `count` of the thing can't be on their side.
std::string refusal_words(const world::World& world, ScriptId player, TradeGoodKind kind,
                          std::string_view id, std::int64_t count) {
    // The pair is a reason code and the player it concerns. Empty text means the thing can go in,
    // so a new refusal code also needs a row in the reason table.
    const auto refused = offer_refusal(world, player, kind, id, count);
    if (!refused) return {};
    return reason_words(world, player, refused->first, refused->second).value_or("");
}

// Keeps the first slot of each id: slots Wood, empty, Stone, Wood give Wood, Stone. bag_entry uses
// places in this list as indexes, so the order must not vary between calls.
std::vector<std::string> distinct_items(const InventoryState& bar) {
    std::vector<std::string> ids;
    for (const std::string& id : bar.items) {
        if (!id.empty() && std::ranges::find(ids, id) == ids.end()) ids.push_back(id);
    }
    return ids;
}

std::vector<std::string> tradable_currencies(const world::World& world) {
    std::vector<std::string> ids;
    for (const CurrencyDef& def : all_currencies(world)) {
        if (!currency_refusal(world, def.id)) ids.push_back(def.id);
    }
    return ids;
}

Entry coins_entry(const world::World& world, ScriptId player) {
    // Coins bought with credits stay out of the free count: a balance of 100 with 30 credit coins
    // and 20 offered leaves 50. A missing wallet counts as 0, and a negative difference shows as
    // 0.
    const std::int64_t offered = offered_count(world, player, "coins", "");
    const std::int64_t free =
        wallet_balance(world, player).value_or(0) - trader_of(world, player).credit_coins - offered;
    // The refusal is asked for offered + 1 because the count is the whole amount on the player's
    // side, not an addition to it.
    return {"coin", currency_setting(world),
            "coin", std::to_string(std::max<std::int64_t>(free, 0)),
            "0",    refusal_words(world, player, TradeGoodKind::Coins, "", offered + 1),
            "coins"};
}

Entry item_entry(const world::World& world, ScriptId player, const InventoryState& bar,
                 const std::string& id) {
    const auto def = world::item_info(world, id);
    const std::int64_t held = held_item_count(bar, id);
    const std::int64_t offered = offered_count(world, player, "item", id);
    const std::int64_t bought = credit_item_count(world, player, id);
    std::string refusal;
    // An item that can't be traded at all says so before credits are looked at. With 5 held, 2
    // offered and 1 bought, 2 are free and the credit words stay away; with 3 held, 2 offered and
    // 1 bought, none is free and they appear.
    if (const auto reason = item_refusal(world, id)) {
        refusal = reason_words(world, player, *reason, player).value_or("");
    } else if (bought >= 1 && held - offered - bought <= 0) {
        refusal = reason_words(world, player, "credit", player).value_or("");
    }
    return {id,
            def.name,
            def.icon.empty() ? id : def.icon,
            std::to_string(std::max<std::int64_t>(held - (offered + bought), 0)),
            std::to_string(static_cast<int>(def.rarity)),
            std::move(refusal),
            "item"};
}

Entry currency_row(const world::World& world, ScriptId player, const std::string& id) {
    CurrencyEntry head = currency_entry(world, id);
    const std::int64_t offered = offered_count(world, player, "currency", id);
    const std::int64_t free = named_balance(world, player, id).value_or(0) - offered;
    return {std::move(head.name),
            std::move(head.label),
            std::move(head.icon),
            std::to_string(std::max<std::int64_t>(free, 0)),
            "0",
            refusal_words(world, player, TradeGoodKind::Currency, id, offered + 1),
            "currency"};
}

// A pet is a single thing: its free count is 1, or 0 once offered, and the refusal is asked for a
// count of 1. The row's id carries a "pet:" prefix, while offered lines hold the bare number, so
// offered_count gets the bare id.
Entry pet_entry(const world::World& world, ScriptId player, std::int64_t pet) {
    const std::string id = std::to_string(pet);
    auto label = pet_label(world, player, id);
    if (!label) return {};
    return {"pet:" + id,
            std::move(label->label),
            std::move(label->icon),
            offered_count(world, player, "pet", id) > 0 ? "0" : "1",
            std::to_string(label->rarity),
            refusal_words(world, player, TradeGoodKind::Pet, id, 1),
            "pet"};
}

}  // namespace

std::int64_t offered_count(const world::World& world, ScriptId player, std::string_view kind,
                           std::string_view id) {
    const auto trade = read_trade_lines(world, player);
    if (!trade) return 0;
    for (const OfferedLineView& line : trade->lines) {
        if (line.kind == kind && line.id == id) return line.count;
    }
    return 0;
}

std::vector<std::string> bag_entry(const world::World& world, ScriptId player, std::int64_t index) {
    if (index < 0) return {};
    // Index 0 belongs to coins even when they don't trade. It is then an empty entry and the items
    // still start at 1, so a caller walking the bag must not take an empty index 0 for the end.
    if (index == 0) return coins_tradable(world) ? coins_entry(world, player) : Entry{};
    // The place left after the kinds already passed. With 3 distinct items and 2 currencies, index
    // 5 starts as 4, becomes 1 after the items and picks the second currency; index 6 picks the
    // first pet.
    auto at = static_cast<std::uint64_t>(index - 1);
    // The bar is read once for the entry's place and its counts.
    const auto bar = read_inventory(world, player);
    // Without an inventory the list is empty, so the currencies start at index 1 and `*bar` is not
    // read.
    const std::vector<std::string> items = bar ? distinct_items(*bar) : std::vector<std::string>{};
    if (at < items.size()) return item_entry(world, player, *bar, items[at]);
    at -= items.size();
    const std::vector<std::string> currencies = tradable_currencies(world);
    if (at < currencies.size()) return currency_row(world, player, currencies[at]);
    at -= currencies.size();
    if (!pets_in_trades(world)) return {};
    const std::vector<std::int64_t> pets = owned_pet_ids(world, player);
    if (at < pets.size()) return pet_entry(world, player, pets[at]);
    return {};
}

std::optional<PetLabel> pet_label(const world::World& world, ScriptId owner, std::string_view id) {
    const auto pet = parse_pet_id(id);
    if (!pet) return std::nullopt;
    const auto card = pet_card(world, owner, *pet);
    if (!card) return std::nullopt;
    return PetLabel{
        (card->shiny ? "Shiny " : "") + card->name + " (Lv " + std::to_string(card->level) + ")",
        card->icon, card->rarity};
}

// `player` must be the side the lines belong to, as pets are looked up under their owner. Pets are
// named without a count.
std::string offer_summary(const world::World& world, ScriptId player,
                          const std::vector<OfferedEntry>& lines) {
    std::string out;
    for (const OfferedEntry& line : lines) {
        std::string words;
        const std::string count = std::to_string(line.count);
        if (line.kind == "coins") {
            words = count + " " + currency_setting(world);
        } else if (line.kind == "pet") {
            const auto label = pet_label(world, player, line.id);
            words = label ? label->label : "a pet";
        } else if (line.kind == "currency") {
            words = count + " " + currency_entry(world, line.id).label;
        } else {
            words = count + " " + world::item_info(world, line.id).name;
        }
        if (!out.empty()) out += ", ";
        out += words;
    }
    return out.empty() ? "Nothing" : out;
}

std::string thing_label(const world::World& world, std::string_view item, std::int64_t count) {
    const auto [kind, id] = parse_offer_name(world, item);
    std::string label;
    if (kind == TradeGoodKind::Coins) {
        label = currency_setting(world);
    } else if (kind == TradeGoodKind::Currency) {
        label = currency_entry(world, id).label;
    } else {
        label = world::item_info(world, id).name;
    }
    return std::to_string(count) + " " + label;
}

}  // namespace morva::blocks
