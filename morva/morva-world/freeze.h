#pragma once
// Freezes by owner: a player stays frozen while any owner holds a freeze on it. The owners are
// kept in the `Freezes` component; `Player.frozen` mirrors whether the list is empty.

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
/// entity or without a `Player` component.
void set_freeze(World& world, ScriptId player, std::string_view owner, bool hold);

}  // namespace morva::world
