// The player controller block's behaviour: the operations of its engine kinds, its script calls,
// the character body a destroyed entity takes along, and the client mirror's merge of a player's
// own motion.

#include "morva/morva-blocks/blocks/player_controller/player_controller_settings.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/kind_ops.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/controller_calls.h"
#include "morva/morva-world/characters/controller_mode_calls.h"
#include "morva/morva-world/characters/state.h"

namespace morva::blocks {

namespace {

ControllerContext resolve_controller_context(world::ContextResolver& r) {
    return {r.settings(controller_settings_table())};
}

}  // namespace

void bind_player_controller(BlockBinder& b) {
    b.context<ControllerContext>(resolve_controller_context);
    bind_engine_kinds(b, {"Player", "SpeedScale", "PlayerMode", "Placements", "Motion", "Climbable",
                          "Water", "LaunchPad", "MoveModifier", "Pushes", "Linger", "Lingering"});
    b.native("setFrozen", world::controller_set_frozen);
    b.native("setMoves", world::controller_set_moves);
    b.native("moves", world::controller_moves);
    b.native("state", world::controller_state);
    b.native("impulse", world::controller_impulse);
    b.native("setStamina", world::controller_set_stamina);
    b.native("freeze", world::controller_freeze);
    b.native("mode", world::controller_mode);
    b.native("setMode", world::controller_set_mode);
    b.native("claimMode", world::controller_claim_mode);
    // A destroyed entity takes its character body along.
    b.hook(Hook::entity_destroyed, world::remove_character_body);
    b.mirror(
        "Motion",
        [](world::World& world, ScriptId id, ValueList values) {
            world::apply_server_motion(world, id, values);
        },
        world::motion_differs);
}

}  // namespace morva::blocks
