#pragma once
// The rpg block's player-left hook: a running battle ends for the leaving player (an undecided
// one counts as fled, a decided one is settled), then every entry the kit keeps for the player
// goes.

#include "morva/morva-world/ids.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

/// Ends the player's battle and forgets the player: an undecided battle has its used items
/// taken and raises `BattleEnded` "fled"; a decided one is settled (used items, gold, drops)
/// and raises `BattleEnded` with its outcome. Then the party, battle, inn position, last
/// outcome, adventure record, running event, parallel runs and the walks the player's events
/// ordered are removed.
void rpg_player_left(world::World& world, world::ScriptId player);

}  // namespace morva::kit_rpg
