#pragma once
// The four updates of a player's battle screen as the kit queues them: `Open` with the
// battle's view and the block's speed, `Play` with beats and the view after them, `End` with
// the results card and `Close`.

#include <vector>

#include "morva/morva-kit-rpg/screen/messages.h"
#include "morva/morva-rpg/battle/battle.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

/// `Open`: the battle's view; `fast` when the block's `battle_speed` is "fast".
ScreenMessage open_screen(const world::World& world, const rpg::Battle& battle);
ScreenMessage play_screen(std::vector<rpg::BattleEvent> beats, const rpg::Battle& battle);
ScreenMessage end_screen(BattleEnd end);
ScreenMessage close_screen();

}  // namespace morva::kit_rpg
