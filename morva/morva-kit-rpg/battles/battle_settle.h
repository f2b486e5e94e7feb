#pragma once
// Settling a decided battle: the heroes' HP and MP back into the party, the used items taken
// from the bag, then by outcome the xp with level-ups, the gold and the drops of a win, or the
// heal, coin loss and wake-up place of a defeat; the results card closes the last playback.

#include <string>

#include "morva/morva-rpg/battle/battle.h"
#include "morva/morva-rpg/database/rows.h"
#include "morva/morva-rpg/party/party.h"
#include "morva/morva-world/ids.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

/// Copies each hero fighter's HP and MP into the party member with the fighter's hero id;
/// fighters whose hero left the party are skipped.
void store_battle_vitals(rpg::Party& party, const rpg::Battle& battle);

/// How a settlement reaches the player.
enum class SettleFor : bool {
    /// The player plays on: the defeat place, the last playback and the results card.
    Playing,
    /// The player is leaving: the bag, the coins and the events only.
    Leaving
};

/// Settles the player's decided battle, which then waits in `Over` with its results card;
/// nothing for a player without a decided battle. Answers the card's outcome ("won", "fled",
/// "lost"), or an empty text when nothing was settled.
std::string settle_battle(world::World& world, world::ScriptId player, SettleFor settle_for);

}  // namespace morva::kit_rpg
