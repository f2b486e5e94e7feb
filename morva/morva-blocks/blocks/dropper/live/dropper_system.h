#pragma once
// Droppers, conveyors and collectors: a switched-on `Dropper` owned by a joined player drops a
// gold ore beneath itself every `every` seconds; `Conveyor` parts push the ore touching them
// along their forward direction; a `Collector` part turns each owned ore touching it into its
// owner's coins (the ore goes only once the coins are paid). Ore nobody collects goes after
// `ore_seconds`, and the world holds at most `max_ore` ores.

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The `dropper` system: collecting, conveying, expiring, dropping, in that order, each pass
/// over its entities in ascending id order.
void dropper_system(world::World& world);

/// The player-left hook: the player's droppers lose their owner and switch off, and the
/// player's ore goes.
void dropper_player_left(world::World& world, ScriptId player);

}  // namespace morva::blocks
