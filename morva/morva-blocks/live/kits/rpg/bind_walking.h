#pragma once
// The walking part of the rpg kit's behaviour: grid walking as the kit's movement hook.
// Included by the kit's binding only.

#include "morva/morva-blocks/live/binder.h"
#include "morva/morva-kit-rpg/walk/grid_walk.h"

namespace morva::blocks {

inline void bind_rpg_walking(BlockBinder& b) {
    b.kit().hooks.push_back([](KitHooks& hooks) { hooks.movement = kit_rpg::grid_walk; });
}

}  // namespace morva::blocks
