// The presses block's behaviour: the `act` system.

#include "morva/morva-blocks/blocks/presses/live/press_act.h"
#include "morva/morva-blocks/blocks/presses/reads/presses_context.h"
#include "morva/morva-blocks/live/behaviours.h"

namespace morva::blocks {

void bind_presses(BlockBinder& b) {
    b.context<PressesContext>(resolve_presses_context);
    b.system("act", presses_act);
}

}  // namespace morva::blocks
