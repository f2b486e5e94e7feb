// The interact block's behaviour: the `interact_owner` system that routes every joined
// player's press once a tick, before every other block's system asks for it.

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/actions/press_routing.h"

namespace morva::blocks {

void bind_interact(BlockBinder& b) { b.system("interact_owner", world::interact_owner); }

}  // namespace morva::blocks
