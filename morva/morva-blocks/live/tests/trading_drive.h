#pragma once
// A drive of the trading block by a stream of bytes: a world of three players with wood,
// stone, coins, gems and pets (pets trade); each byte pair picks a trading call (requests,
// answers, offers and taps with any counts, ready and confirm with or without a version,
// cancels, gifts), a bag change through the inventory calls, a jump of world time with the
// trading system, or a player leaving; one player's save arrives holding random `trade.*`
// values first. After each op nothing was made or lost: every present player's wood, stone,
// coins, gems and pets add up to what they held, less what the bag changes and the leaves took
// away; `trading_drive` answers false at the first op that breaks this. Used by a random test
// and by the fuzz target.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/currency/live/named_currencies.h"
#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/pets/live/trades.h"
#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/blocks/trading/live/credit_goods.h"
#include "morva/morva-blocks/live/tests/catalog_world.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/fuzz/fuzz_values.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks::testing {

/// The trading world: coins, the tradable currency gems, pets cat and dog that trade, no
/// minutes to play first and a 2 s wait before Confirm.
inline world::World trading_world() {
    const auto S = [](const char* t) { return Value::string(t); };
    const auto I = [](std::int64_t v) { return Value::integer(v); };
    const auto N = [](double v) { return Value::number(v); };
    const auto B = [](bool v) { return Value::boolean(v); };
    const auto L = [](ValueList v) { return Value::list(std::move(v)); };
    const auto E = [](std::uint16_t v) { return Value::enumeration(v); };
    const auto pet = [&](const char* id) {
        return ValueList{S(id), S(""), S(id), S(""), E(0), L({}), B(false), N(10)};
    };
    return catalog_world({{"inventory", {}, {}},
                          {"currency", {}, {{{S("gems"), S(""), S(""), I(0), I(1000), B(true)}}}},
                          {"loot", {}, {}},
                          {"save", {}, {}},
                          {"pets", {}, {{pet("cat"), pet("dog")}, {}}},
                          {"trading", {{5, B(true)}, {7, I(0)}, {10, N(2)}}, {}}});
}

/// What the present players hold together.
struct TradingTotals {
    std::int64_t wood = 0, stone = 0, coins = 0, gems = 0;
    std::map<std::string, std::int64_t> pets;
    bool operator==(const TradingTotals&) const = default;
};

inline void add_holdings(const world::World& w, ScriptId p, TradingTotals& t, std::int64_t sign) {
    t.wood += sign * held_item_count(w, p, "wood");
    t.stone += sign * held_item_count(w, p, "stone");
    t.coins += sign * wallet_balance(w, p).value_or(0);
    t.gems += sign * named_balance(w, p, "gems").value_or(0);
    for (const std::int64_t id : owned_pet_ids(w, p)) {
        if (const auto card = pet_card(w, p, id)) t.pets[card->kind] += sign;
    }
    std::erase_if(t.pets, [](const auto& entry) { return entry.second == 0; });
}

inline bool trading_drive(const std::uint8_t* data, std::size_t size) {
    world::World w = trading_world();
    std::vector<world::JoinedPlayer> players;
    for (const char* name : {"ann", "bob", "cy"}) {
        auto joined = world::join_player_entity(w, name);
        if (!joined) return false;
        players.push_back(*joined);
    }
    world::fuzzing::Bytes in{data, size};
    // The last player's save is loaded holding random trading keys, read back on the first step.
    if (!load_as_new_player(w, players.back().second)) return false;
    for (const char* key :
         {"trade.minutes", "trade.credit_coins", "trade.credit_items", "trade.credit_pets"}) {
        (void)set_player_key(w, players.back().second, key, world::fuzzing::random_value(in));
    }
    world::run_block_systems(w, 0);
    for (const auto& [key, p] : players) {
        InventoryState bar = empty_bar(6);
        bar.items[0] = "wood", bar.counts[0] = 30;
        bar.items[1] = "stone", bar.counts[1] = 4;
        (void)write_inventory(w, p, bar);
        (void)set_wallet_balance(w, p, 50);
        (void)set_named_balance(w, p, "gems", 20);
        for (const char* kind : {"cat", "dog"})
            (void)world::call_block_function(w, "pets", "give",
                                             ValueList{Value::entity(p), Value::string(kind)});
    }
    std::vector<bool> present(players.size(), true);
    TradingTotals expected;
    const auto totals = [&] {
        TradingTotals t;
        for (std::size_t i = 0; i < players.size(); ++i) {
            if (present[i]) add_holdings(w, players[i].second, t, 1);
        }
        return t;
    };
    expected = totals();
    const char* names[] = {"wood", "stone", "coin", "currency:gems", "rock", "", "pet:x"};
    while (!in.empty()) {
        const std::uint8_t op = in.next();
        const std::size_t a = in.next() % players.size(), b = in.next() % players.size();
        const Value pa = Value::entity(players[a].second), pb = Value::entity(players[b].second);
        std::string name = names[in.next() % std::size(names)];
        if (in.next() % 4 == 0) {
            const auto pets = owned_pet_ids(w, players[a].second);
            name = "pet:" + std::to_string(pets.empty() ? 1 : pets[in.next() % pets.size()]);
        }
        const std::int64_t count = static_cast<std::int8_t>(in.next());
        const Value version = in.next() % 2 ? Value::list({}) : Value::list({Value::integer(in.next() % 8)});
        const auto call = [&](const char* fn, const ValueList& args) {
            (void)world::call_block_function(w, "trading", fn, args);
        };
        switch (op % 12) {
            case 0: call("request", {pa, pb}); break;
            case 1: call("accept", {pa, pb}); break;
            case 2: call("decline", {pa, pb}); break;
            case 3: call("offer", {pa, Value::string(name), Value::integer(count)}); break;
            case 4: call("adjust", {pa, Value::string(name), Value::integer(count * 1000003)}); break;
            case 5: call("ready", {pa, Value::boolean(count % 3 != 0), version}); break;
            case 6: call("confirm", {pa, version}); break;
            case 7: call("cancel", {pa}); break;
            case 8: call("gift", {pa, pb, Value::string(name), Value::integer(count)}); break;
            case 9: {
                // A bag change: what the inventory calls put in or took out leaves the totals.
                if (!present[a]) break;
                add_holdings(w, players[a].second, expected, -1);
                const char* fn = count >= 0 ? "give" : "take";
                (void)world::call_block_function(
                    w, "inventory", fn,
                    ValueList{pa, Value::string(count % 2 ? "wood" : "stone"),
                              Value::integer(count < 0 ? -count : count)});
                add_holdings(w, players[a].second, expected, 1);
                break;
            }
            case 10:
                w.tick += static_cast<std::uint32_t>(in.next()) * 2;
                world::run_block_systems(w, 0);
                break;
            default:
                if (present[a]) {
                    add_holdings(w, players[a].second, expected, -1);
                    world::leave_player(w, players[a].first);
                    present[a] = false;
                }
                break;
        }
        w.events.clear();
        if (totals() != expected) return false;
    }
    return true;
}

}  // namespace morva::blocks::testing
