#pragma once
// Block entries for the readers' test worlds: each declaration bound through the one road
// first, so that the world builds the block's context as a game's world does, with the
// declared defaults for its settings.

#include <span>
#include <utility>

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/binder.h"
#include "morva/morva-world/new_world.h"

namespace morva::blocks::testing {

inline BlockConfig bound_config(BlockDescriptor declaration) {
    bind_declarations(std::span(&declaration, 1), block_behaviours());
    return world::block_config_defaults(std::move(declaration));
}

}  // namespace morva::blocks::testing
