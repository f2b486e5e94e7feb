// The transform block's behaviour: the operations of its engine kind.

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/kind_ops.h"

namespace morva::blocks {

void bind_transform(BlockBinder& b) { bind_engine_kinds(b, {"Transform"}); }

}  // namespace morva::blocks
