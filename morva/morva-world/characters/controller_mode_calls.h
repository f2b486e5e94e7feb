#pragma once
// The player controller block's script calls for modes and freezes: mode, setMode, claimMode,
// setFrozen and freeze.

#include "morva/morva-world/world.h"

namespace morva::world {

/// `mode(player)`: the player's mode name.
blocks::BlockCallResult controller_mode(World& world, ValueList args);
/// `setMode(player, mode)`: the owner "script"'s claim; nil, a non-text or "" withdraws it.
blocks::BlockCallResult controller_set_mode(World& world, ValueList args);
/// `claimMode(player, owner, mode)`: the given owner's claim (server only).
blocks::BlockCallResult controller_claim_mode(World& world, ValueList args);
/// `setFrozen(player, frozen)`: the owner "script"'s freeze (server only).
blocks::BlockCallResult controller_set_frozen(World& world, ValueList args);
/// `freeze(player, owner, on)`: the given owner's freeze (server only).
blocks::BlockCallResult controller_freeze(World& world, ValueList args);

}  // namespace morva::world
