// The movement block's behaviour: the operations of its engine kind and its script calls.

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/kind_ops.h"
#include "morva/morva-world/characters/movement_calls.h"

namespace morva::blocks {

void bind_movement(BlockBinder& b) {
    bind_engine_kinds(b, {"MoveEffects"});
    b.native("apply", world::movement_apply);
    b.native("remove", world::movement_remove);
    b.native("clear", world::movement_clear);
}

}  // namespace morva::blocks
