// The doors block's behaviour: its five calls, the `doors` system and the doors a leaving
// player owned.

#include "morva/morva-blocks/blocks/doors/live/door_ops.h"
#include "morva/morva-blocks/blocks/doors/reads/doors_context.h"
#include "morva/morva-blocks/live/behaviours.h"

namespace morva::blocks {

void bind_doors(BlockBinder& b) {
    b.context<DoorsContext>(resolve_doors_context);
    b.native("buy", doors_buy);
    b.native("lock", doors_lock);
    b.native("release", doors_release);
    b.native("setOpen", doors_set_open);
    b.native("owner", doors_owner);
    b.system("doors", doors_system);
    b.hook(Hook::player_left, release_owned_doors);
}

}  // namespace morva::blocks
