#pragma once
// Coins and goods for every block: a player's `Wallet` read and written (every balance change
// goes through `set_wallet_balance`, which clamps it to the currency block's `max` and queues
// `Changed` after a write that took), spending, and the goods texts by which blocks hand things
// to players ("coin", "currency:<id>" or an inventory item id).
//
// Blocks that pay or give (shop, commerce, loot, pickups, nodes, droppers, pets, quests, jobs,
// building, the RPG kit) call these directly from their live code.

#include <cstdint>
#include <optional>
#include <string_view>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The player's coins; none without a `Wallet` kind or a `Wallet` (a balance that is no integer
/// reads 0).
std::optional<std::int64_t> wallet_balance(const world::World& world, ScriptId player);

/// Sets the balance clamped to 0..`max` and gives the balance after the call: unchanged (no
/// write, no event) when the value equals a `Wallet` the player has; otherwise the whole
/// `Wallet` is written (giving one to a player without) and `Changed` (player, from, to) is
/// queued when the value moved. A refused write changes nothing and gives the old balance; 0
/// without a `Wallet` kind.
std::int64_t set_wallet_balance(world::World& world, ScriptId player, std::int64_t value);

/// Takes `amount` coins when the player has a `Wallet` holding at least that much (0 always
/// succeeds); false, changing nothing, otherwise or for a negative amount.
bool spend_coins(world::World& world, ScriptId player, std::int64_t amount);

/// Gives `count` of the goods and answers how many the player got (0 when none): coins through
/// the currency block's `add`, a named currency through its `addNamed`, any other text through
/// the inventory block's `give`.
std::int64_t give_item(world::World& world, ScriptId player, std::string_view goods,
                       std::int64_t count);

/// Whether the player could take one more of the goods now.
bool can_receive_item(world::World& world, ScriptId player, std::string_view goods);

/// The currency block's `max` setting (1000000 when unset).
std::int64_t wallet_max(const world::World& world);

/// The named currency id of a "currency:<id>" goods text; none for any other text.
std::optional<std::string_view> named_currency_of(std::string_view goods);

/// Whether the goods text means coins: exactly "coin" in a game that uses the currency block.
bool is_coin_goods(const world::World& world, std::string_view goods);

}  // namespace morva::blocks
