#pragma once
// The presses block's behaviour: the `act` system that applies interaction moves and the moves
// of declared actions, with their cooldown clocks and ground conditions, and the interaction
// move's press handler.

#include <optional>
#include <string>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Every joined player's interaction-move claim of this tick, then the declared actions pressed
/// this tick (the world step's "actions" events, in queue order): accepted presses update the
/// clock and apply their move; refusals of declared actions raise `Refused` ("cooldown" or
/// "when"), accepted ones `Pressed`.
void presses_act(world::World& world);

/// The press handler of interaction moves: the `text` of the `InteractMove` part the player
/// aims at within 4 m, when it is not empty.
std::optional<std::string> interaction_move_label(const world::World& world, ScriptId player);

}  // namespace morva::blocks
