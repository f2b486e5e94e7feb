#pragma once
// Taking an entity out of the world: every block's destroy hook runs first, with the entity
// whole; then the id maps, the kind holders, the store and the interaction prompts forget it.
// A player's entity is refused: players leave by disconnecting.

#include "lib/base/error.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// Destroys a live entity that is no player's. Fails with "entity {} does not exist" or
/// "cannot destroy a player; players leave by disconnecting", changing nothing. A hook that
/// destroys the entity again while it is being destroyed gets success and changes nothing.
base::Result<void> destroy_entity(World& world, ScriptId id);

}  // namespace morva::world
