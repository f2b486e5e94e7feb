#pragma once
// Starting a player's battle against a troop: the party (made on first use), the battle items
// the bag holds, the enemy side, a seed drawn from the world, the player's battle record in
// the kit state, the "battle" freeze, the first screen and `BattleStarted`.

#include <expected>
#include <string>
#include <string_view>

#include "morva/morva-world/ids.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

/// How one battle ends for the player.
struct BattleOptions {
    /// Empty follows the block's `defeat` setting; "inn" or "continue" overrides it.
    std::string on_defeat;
    bool can_flee = true;
};

/// Starts the player's battle, or says why not: "already in a battle", "no hero is standing",
/// or the troop's own refusal ("no troop "{}"", ...). A refused battle leaves nothing behind
/// but the party, which is kept once made.
std::expected<void, std::string> start_battle(world::World& world, world::ScriptId player,
                                              std::string_view troop, const BattleOptions& options);

}  // namespace morva::kit_rpg
