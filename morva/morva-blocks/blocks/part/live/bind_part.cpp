// The part block's behaviour: the operations of its engine kind and the part body a destroyed
// entity takes along.

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/kind_ops.h"
#include "morva/morva-world/queries/part_body.h"

namespace morva::blocks {

void bind_part(BlockBinder& b) {
    bind_engine_kinds(b, {"Part"});
    // A destroyed entity takes its part body and its index entry along.
    b.hook(Hook::entity_destroyed, world::remove_part_body);
}

}  // namespace morva::blocks
