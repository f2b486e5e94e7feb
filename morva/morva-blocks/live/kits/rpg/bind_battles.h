#pragma once
// The battles' part of the rpg block's behaviour: the `battles` system and the player-left
// hook. Included by the kit's binding only.

#include "morva/morva-blocks/live/binder.h"
#include "morva/morva-kit-rpg/battles/battle_round.h"
#include "morva/morva-kit-rpg/battles/player_left.h"

namespace morva::blocks {

inline void bind_rpg_battles(BlockBinder& b) {
    b.system("battles", kit_rpg::run_battles);
    b.hook(Hook::player_left, kit_rpg::rpg_player_left);
}

}  // namespace morva::blocks
