// The drag block's behaviour: the `holding` call, the `drag` system and the server's check of
// panel slots dropped onto the world.

#include "morva/morva-blocks/blocks/drag/live/drag_step.h"
#include "morva/morva-blocks/blocks/drag/reads/drag_reads.h"
#include "morva/morva-blocks/live/behaviours.h"

namespace morva::blocks {

void bind_drag(BlockBinder& b) {
    b.context<DragContext>(resolve_drag_context);
    b.view("holding", drag_holding_call);
    b.system("drag", drag_step);
    b.hook(HostHook::reply_check, check_world_drop);
}

}  // namespace morva::blocks
