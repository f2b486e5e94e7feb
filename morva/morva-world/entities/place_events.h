#pragma once
// Block events that name the place they happen in: the place owner of the first payload value
// is appended in a game with the "places" block (`World::uses_places`), for an event found once
// through a block's context.

#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// Queues the event of the handle, with the place owner of the first payload value (or an empty
/// `Entity`) appended in a game with the places block.
void emit_place_event(World& world, EventHandle handle, ValueList payload);

}  // namespace morva::world
