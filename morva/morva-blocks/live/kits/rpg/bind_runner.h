#pragma once
// The map-event runner's part of the rpg block's behaviour: the `rpg_events` system, with the
// adventure save's calls of the game's own save, inventory and currency blocks. Included by
// the kit's binding only.

#include "morva/morva-blocks/live/binder.h"
#include "morva/morva-blocks/live/kits/rpg/bind_adventure.h"
#include "morva/morva-kit-rpg/runner/map_runner.h"

namespace morva::blocks {

inline void bind_rpg_runner(BlockBinder& b) {
    b.system("rpg_events", [calls = rpg_adventure_calls()](world::World& world) {
        kit_rpg::rpg_events(world, calls);
    });
}

}  // namespace morva::blocks
