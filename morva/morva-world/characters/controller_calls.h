#pragma once
// The player controller block's script calls for movement: setStamina, setMoves, moves, state
// and impulse.

#include "morva/morva-world/world.h"

namespace morva::world {

/// `setStamina(player, seconds)`: stamina clamped to 0..the stamina setting (server only).
blocks::BlockCallResult controller_set_stamina(World& world, ValueList args);
/// `setMoves(player, moves)`: replaces the player's move set (server only).
blocks::BlockCallResult controller_set_moves(World& world, ValueList args);
/// `moves(player)`: the names of the player's moves in bit order.
blocks::BlockCallResult controller_moves(World& world, ValueList args);
/// `state(player)`: the name of the player's movement state ("walk" without one).
blocks::BlockCallResult controller_state(World& world, ValueList args);
/// `impulse(player, velocity)`: a push of at most 100 m/s (server only).
blocks::BlockCallResult controller_impulse(World& world, ValueList args);

}  // namespace morva::world
