// The balls block's behaviour: its three calls, the `roll` system and the destroy hook.

#include "morva/morva-blocks/blocks/balls/live/ball_calls.h"
#include "morva/morva-blocks/blocks/balls/live/roll.h"
#include "morva/morva-blocks/blocks/balls/reads/balls_context.h"
#include "morva/morva-blocks/live/behaviours.h"

namespace morva::blocks {

void bind_balls(BlockBinder& b) {
    b.context<BallsContext>(resolve_balls_context);
    b.native("push", balls_push);
    b.native("place", balls_place);
    b.native("flip", balls_flip);
    b.system("roll", roll_system);
    b.hook(Hook::entity_destroyed, forget_balls_entity);
}

}  // namespace morva::blocks
