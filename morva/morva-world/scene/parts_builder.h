#pragma once
// The parts builder: brings the physics world in line with one entity after its components may
// have changed. A character whose `Transform` was written is placed there; a part gets, keeps,
// reshapes, moves, rebuilds or loses its body. An unchanged part costs no physics call.

#include <cstdint>

#include "morva/morva-world/world.h"

namespace morva::world::scene {

/// The server tick at which a character was last placed by an edit (the kind `WrittenAt`).
struct WrittenAt {
    std::uint32_t tick = 0;
};

/// Moves a character's body to its written `Transform` (kept upright); nothing for an entity
/// without `PlayerBody` and `Transform`. A position that is not finite is no move.
void place_character(World& world, ScriptId id);

/// Places the entity's character and builds its part body from its components.
void build_parts(World& world, ScriptId id);

}  // namespace morva::world::scene
