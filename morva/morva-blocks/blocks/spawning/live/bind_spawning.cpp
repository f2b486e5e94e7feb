// The spawning block's behaviour: the operations of its engine kind and its script calls.

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/kind_ops.h"
#include "morva/morva-world/spawning/spawning_calls.h"

namespace morva::blocks {

void bind_spawning(BlockBinder& b) {
    bind_engine_kinds(b, {"SpawnPoint"});
    b.native("setSpawn", world::spawning_set_spawn);
    b.native("clearSpawn", world::spawning_clear_spawn);
    b.native("setFolder", world::spawning_set_folder);
    b.native("respawn", world::spawning_respawn);
    b.native("points", world::spawning_points);
}

}  // namespace morva::blocks
