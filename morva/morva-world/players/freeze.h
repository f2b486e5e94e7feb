#pragma once
// Freezes by owner: a player stays frozen while any owner holds a freeze on it. The owners are
// kept in the `Freezes` component; `Player.frozen` mirrors whether the list is empty. A
// movement effect's freeze is separate: `is_frozen` answers for both.

#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::world {

/// The owners holding a freeze on a player, each at most 32 characters, unique, at most 16,
/// in the order they were taken.
struct Freezes {
    std::vector<std::string> owners;
};

/// Takes (`hold`) or lets go of one owner's freeze on the player; nothing for an id without an
/// entity or without a `Player` component. `Freezes` and `Player.frozen` are written only when
/// they change. False when a new owner was refused because 16 already hold the player.
bool set_freeze(World& world, ScriptId player, std::string_view owner, bool hold);

/// Whether an owner holds the player (`Player.frozen`) or a movement effect that applies at the
/// effect tick (the tick a client re-steps, else the world tick) freezes it.
bool is_frozen(const World& world, ScriptId player);

}  // namespace morva::world
