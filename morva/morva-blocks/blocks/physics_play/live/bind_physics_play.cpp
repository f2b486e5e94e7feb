// The physics-play block's behaviour: its calls, the `hold` and `blast` systems, the carry hooks
// and the bot queries of lying grabbables, escape presses and awake parts.

#include "morva/morva-blocks/blocks/physics_play/live/blast.h"
#include "morva/morva-blocks/blocks/physics_play/live/carry.h"
#include "morva/morva-blocks/blocks/physics_play/live/hold.h"
#include "morva/morva-blocks/blocks/physics_play/live/play_calls.h"
#include "morva/morva-blocks/blocks/physics_play/reads/carry_reads.h"
#include "morva/morva-blocks/live/behaviours.h"

namespace morva::blocks {

void bind_physics_play(BlockBinder& b) {
    b.context<PhysicsPlayContext>(resolve_physics_play_context);
    b.native("explode", physics_play_explode);
    b.native("push", physics_play_push);
    b.native("grab", physics_play_grab);
    b.native("drop", physics_play_drop);
    b.native("throw", physics_play_throw);
    b.native("damagePart", physics_play_damage_part);
    b.native("ragdoll", physics_play_ragdoll);
    b.system("hold", hold_system);
    b.system("blast", blast_system);
    b.hook(Hook::player_left, release_on_gone);
    b.hook(Hook::entity_destroyed, release_on_gone);
    b.hook(Hook::carried_entity, carrying_of);
    b.bot_query<GrabbablesLyingQuery>("grabbables_lying", grabbables_lying);
    b.bot_query<std::optional<std::size_t> (*)(const world::World&, ScriptId)>(
        "escape_presses_left", escape_presses_left);
    b.bot_query<AwakePartsQuery>("awake_dynamic_parts", awake_parts_in_play);
}

}  // namespace morva::blocks
