/*
 * Fills a table of callables through which the kit's adventure code reaches the save, inventory
 * and currency blocks without naming their functions. The lambdas capture nothing and take the
 * world on each call, so a table can be kept for any length of time: the runner's system and the
 * reply handler each hold their own in a capture. A caller may also replace one entry, as the
 * adventure test does to count writes.
 */
#pragma once
// The kit's calls of the save, inventory and currency blocks, as the game's own
// blocks answer them. Included by the kit's binding only.

#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-kit-rpg/adventure/adventure_calls.h"

namespace morva::blocks {

inline kit_rpg::AdventureCalls rpg_adventure_calls() {
    kit_rpg::AdventureCalls calls;
    calls.save_on = [](const world::World& w) { return save_block_on(w); };
    calls.save_pending = [](const world::World& w, ScriptId p) { return is_save_pending(w, p); };
    calls.save_loaded = [](const world::World& w, ScriptId p) { return is_save_loaded(w, p); };
    calls.read_key = [](const world::World& w, ScriptId p, std::string_view key) {
        return player_key(w, p, key);
    };
    calls.write_key = [](world::World& w, ScriptId p, std::string_view key, Value value) {
        return set_player_key(w, p, key, std::move(value));
    };
    calls.bag = [](const world::World& w, ScriptId p) { return inventory_items(w, p); };
    calls.coins = [](const world::World& w, ScriptId p) { return wallet_balance(w, p); };
    // The result of the wallet call is dropped, so the adventure code cannot learn here whether
    // the balance was set.
    calls.set_coins = [](world::World& w, ScriptId p, std::int64_t v) {
        (void)set_wallet_balance(w, p, v);
    };
    calls.spend_coins = [](world::World& w, ScriptId p, std::int64_t n) {
        return spend_coins(w, p, n);
    };
    return calls;
}

}  // namespace morva::blocks
