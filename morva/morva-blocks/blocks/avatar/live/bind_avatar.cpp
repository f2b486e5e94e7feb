// The avatar block's behaviour: its script call.

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/kits/avatar.h"

namespace morva::blocks {

void bind_avatar(BlockBinder& b) { b.native("setCharacter", world::set_character); }

}  // namespace morva::blocks
