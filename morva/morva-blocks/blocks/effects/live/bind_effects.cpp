// The effects block's behaviour: the tweens system that moves tweening parts and the poses a
// mirror world predicts them by.

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/tween_system.h"

namespace morva::blocks {

void bind_effects(BlockBinder& b) {
    b.system("tweens", tween_system);
    b.hook(Hook::poses_at, tween_poses_at);
}

}  // namespace morva::blocks
