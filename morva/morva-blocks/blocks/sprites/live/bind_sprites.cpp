// The sprites block's behaviour: its script calls and the system that ends once plays.

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/scene/sprite_calls.h"

namespace morva::blocks {

void bind_sprites(BlockBinder& b) {
    b.native("play", world::scene::sprites_play);
    b.native("flip", world::scene::sprites_flip);
    b.native("check", world::scene::sprites_check);
    b.system("sprites.finish", world::scene::sprites_finish);
}

}  // namespace morva::blocks
