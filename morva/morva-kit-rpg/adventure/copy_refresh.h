#pragma once
// Event copies made to show what their counting page says for their player: the `MapEvent`
// solid flag and prompt, and the `Sprite` picture (removed for a page without one).
// Components are compared first, so a steady copy is never written.

#include "morva/morva-world/world.h"

namespace morva::kit_rpg {

/// Clears the player's `changed` mark and refreshes each of the player's event copies; copies
/// whose map or event the event book no longer has are left as they are.
void refresh_copies(world::World& world, world::ScriptId player);

}  // namespace morva::kit_rpg
