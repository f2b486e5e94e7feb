#pragma once
// The rpg kit's scene check, the lint of the game's map events, bound under the kit's name.

namespace morva::blocks {

class BlockBinder;

void bind_rpg_book(BlockBinder& b);

}  // namespace morva::blocks
