// The optics block's behaviour: the `beams` system and the `trace` and `path` calls.

#include "morva/morva-blocks/blocks/optics/live/optics_trace.h"
#include "morva/morva-blocks/blocks/optics/reads/optics_context.h"
#include "morva/morva-blocks/live/behaviours.h"

namespace morva::blocks {

void bind_optics(BlockBinder& b) {
    b.context<OpticsContext>(resolve_optics_context);
    b.native("trace", optics_trace_call);
    b.native("path", optics_path_call);
    b.system("beams", optics_beams);
}

}  // namespace morva::blocks
