#pragma once
// The lighting block's fifteen script functions: the clock and weather getters (server and
// mirror world alike), the four clock setters on the one `Sky`, and the five look setters on
// the world's look or a player's own. Every setter is server-only; a player argument that is
// no player is refused first.

#include "morva/morva-blocks/live/binder.h"

namespace morva::blocks {

/// Registers the fifteen functions.
void bind_lighting_calls(BlockBinder& b);

}  // namespace morva::blocks
