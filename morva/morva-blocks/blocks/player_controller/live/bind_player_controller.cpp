// The core blocks' behaviour: the operations of their engine kinds, the script calls of
// spawning, the player controller, the avatar, sprites and movement, the bodies a destroyed
// entity takes along, the places a leaving player owns, and the client mirror's merge of a
// player's own motion.

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/kind_ops.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/controller_calls.h"
#include "morva/morva-world/characters/controller_mode_calls.h"
#include "morva/morva-world/characters/movement_calls.h"
#include "morva/morva-world/characters/state.h"
#include "morva/morva-world/kits/avatar.h"
#include "morva/morva-world/queries/part_body.h"
#include "morva/morva-world/queries/world_ops.h"
#include "morva/morva-world/scene/sprite_calls.h"
#include "morva/morva-world/spawning/spawning_calls.h"

namespace morva::blocks {

void bind_transform(BlockBinder& b) { bind_engine_kinds(b, {"Transform"}); }

void bind_part(BlockBinder& b) {
    bind_engine_kinds(b, {"Part"});
    // A destroyed entity takes its part body and its index entry along.
    b.hook(Hook::entity_destroyed, world::remove_part_body);
}

void bind_spawning(BlockBinder& b) {
    bind_engine_kinds(b, {"SpawnPoint"});
    b.native("setSpawn", world::spawning_set_spawn);
    b.native("clearSpawn", world::spawning_clear_spawn);
    b.native("setFolder", world::spawning_set_folder);
    b.native("respawn", world::spawning_respawn);
    b.native("points", world::spawning_points);
}

void bind_player_controller(BlockBinder& b) {
    bind_engine_kinds(b, {"Player", "SpeedScale", "PlayerMode", "Placements", "Motion",
                          "Climbable", "Water", "LaunchPad", "MoveModifier", "Pushes", "Linger",
                          "Lingering"});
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

void bind_avatar(BlockBinder& b) { b.native("setCharacter", world::set_character); }

void bind_sprites(BlockBinder& b) {
    b.native("play", world::scene::sprites_play);
    b.native("flip", world::scene::sprites_flip);
    b.native("check", world::scene::sprites_check);
    b.system("sprites.finish", world::scene::sprites_finish);
}

void bind_phases(BlockBinder& b) {
    b.hook(Hook::player_left, world::destroy_owned_place_entities);
}

void bind_movement(BlockBinder& b) {
    bind_engine_kinds(b, {"MoveEffects"});
    b.native("apply", world::movement_apply);
    b.native("remove", world::movement_remove);
    b.native("clear", world::movement_clear);
}

}  // namespace morva::blocks
