#pragma once
// The map-event runner, the rpg block's `rpg_events` system: each tick it keeps the database
// and the index of event copies current, then for every joined player that is no bot notices
// its arrival on a map and on a new tile, starts pages by their trigger (at most one a tick),
// rolls random battles, steps the running event and the parallel pages, refreshes the
// player's copies and saves its adventure; last it moves the queued walks.

#include "morva/morva-kit-rpg/adventure/adventure_calls.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {

/// One tick of the runner for the whole world.
void rpg_events(world::World& world, const AdventureCalls& calls);

/// Everything the runner does for one player in one tick; skips what it cannot do.
void run_map_events(world::World& world, world::ScriptId player, const AdventureCalls& calls);

}  // namespace morva::kit_rpg
