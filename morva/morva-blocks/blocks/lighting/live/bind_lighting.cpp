// The lighting block's behaviour: its script functions and the "cycle" system.

#include "morva/morva-blocks/blocks/lighting/live/lighting_calls.h"
#include "morva/morva-blocks/blocks/lighting/live/sky.h"
#include "morva/morva-blocks/live/behaviours.h"

namespace morva::blocks {

void bind_lighting(BlockBinder& b) {
    b.context<LightingContext>(resolve_lighting_context);
    bind_lighting_calls(b);
    b.system("cycle", cycle_system);
}

}  // namespace morva::blocks
