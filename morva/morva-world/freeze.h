#pragma once
// Freezes by owner: a player stays frozen while any owner holds a freeze on it. The owners are
// kept in the `Freezes` component; `Player.frozen` mirrors whether the list is empty.

#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-world/engine_components.h"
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

/// The mode of a player's `ModeOf`; playing without an entity or a `ModeOf`.
PlayerMode player_mode(const World& world, ScriptId entity);

}  // namespace morva::world
