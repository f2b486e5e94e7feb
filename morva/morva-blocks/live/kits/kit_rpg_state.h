#pragma once
// The rpg kit's provider hooks, install hook and start system, bound under the kit's name.

namespace morva::blocks {

class BlockBinder;

void bind_rpg_state(BlockBinder& b);

}  // namespace morva::blocks
