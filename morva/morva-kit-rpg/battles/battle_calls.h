#pragma once
// The calls a battle makes of the player's other blocks: the controller's "battle" freeze, the
// items a battle used taken from the bag, the drops given to it, and the coins paid or taken.
// Refusals and errors of the called blocks never stop a battle; only the answers a battle
// needs are read back.

#include <cstdint>
#include <string_view>

#include "morva/morva-rpg/battle/battle.h"
#include "morva/morva-world/ids.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

/// Freezes or releases the player's controller under the owner "battle".
void set_battle_freeze(world::World& world, world::ScriptId player, bool on);

/// Takes each item the battle used from the player's bag, in item id order.
void take_used_items(world::World& world, world::ScriptId player, const rpg::Battle& battle);

/// Gives the player `count` of the item; how many the bag took (0 for a refusal or an error).
std::int64_t give_battle_item(world::World& world, world::ScriptId player, std::string_view item,
                              std::int64_t count);

/// Adds `amount` coins (negative takes them); the answer is dropped.
void add_battle_coins(world::World& world, world::ScriptId player, std::int64_t amount);

/// The player's coin balance; 0 when the answer is no integer.
std::int64_t battle_coin_balance(world::World& world, world::ScriptId player);

}  // namespace morva::kit_rpg
