// The interact block's behaviour: its context (what its shop and disguise labels read of other
// blocks) and the `interact_owner` system that routes every joined player's press once a
// tick, before every other block's system asks for it.

#include "morva/morva-blocks/blocks/interact/reads/interact_context.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/actions/press_routing.h"

namespace morva::blocks {

void bind_interact(BlockBinder& b) {
    b.context<InteractContext>(resolve_interact_context);
    b.system("interact_owner", world::interact_owner);
}

}  // namespace morva::blocks
