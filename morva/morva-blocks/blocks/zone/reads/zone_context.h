#pragma once
// The zone block's context in a world: its kind and the handles of its events; built once per
// world when its blocks are set and never changed after.

#include "morva/morva-world/blocks/block_context.h"

namespace morva::blocks {

struct ZoneContext {
    world::KindIndex zone = 0;
    world::EventHandle enter, leave;
};

/// Builds the context of the world's zone block.
ZoneContext resolve_zone_context(world::ContextResolver& r);

}  // namespace morva::blocks
