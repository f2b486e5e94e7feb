#include "morva/morva-blocks/blocks/physics_play/live/play_settings.h"

#include "morva/morva-blocks/blocks/physics_play/reads/carry_reads.h"

namespace morva::blocks {

PhysicsPlaySettings physics_play_settings(const world::World& world) {
    const PhysicsPlayContext* c = physics_play_context(world);
    return c ? c->settings : physics_play_settings_table().defaults();
}

}  // namespace morva::blocks
