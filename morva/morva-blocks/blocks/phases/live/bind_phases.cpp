// The phases block's behaviour: the places a leaving player owns go with them.

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/queries/world_ops.h"

namespace morva::blocks {

void bind_phases(BlockBinder& b) { b.hook(Hook::player_left, world::destroy_owned_place_entities); }

}  // namespace morva::blocks
