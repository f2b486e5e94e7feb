#pragma once
// The battle as its player's screen shows it: the fighters, the items still held, the round
// and whether the battle waits for the player's picks.

#include "morva/morva-kit-rpg/screen/records.h"
#include "morva/morva-rpg/battle/battle.h"

namespace morva::kit_rpg {

/// The view of a battle; items with a count of at least 1, in bag order.
View battle_view(const rpg::Battle& battle);

/// One fighter's view; `can_act` only for a living hero that no status keeps from acting.
FighterView fighter_view(const rpg::Fighter& fighter, bool is_hero);

}  // namespace morva::kit_rpg
