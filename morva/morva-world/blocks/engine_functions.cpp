/*
 * Fills one struct with what the engine's block declarations need from the world: an operation
 * table for each engine kind listed here, hooks for destroyed entities and leaving players, and
 * the functions behind the blocks' calls. Building it needs no world, since only the table lookups
 * run at this point and the rest is stored to be called later. The struct is returned by value,
 * and a member not assigned here keeps the value its own declaration gives it.
 */
#include "morva/morva-world/blocks/engine_functions.h"

#include "morva/morva-world/kits/avatar.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/state.h"
#include "morva/morva-world/characters/controller_calls.h"
#include "morva/morva-world/characters/controller_mode_calls.h"
#include "morva/morva-world/registry/engine_kinds.h"
#include "morva/morva-world/characters/movement_calls.h"
#include "morva/morva-world/queries/part_body.h"
#include "morva/morva-world/spawning/spawning_calls.h"
#include "morva/morva-world/world.h"
#include "morva/morva-world/queries/world_ops.h"

namespace morva::world {

blocks::EngineFunctions world_engine_functions() {
    blocks::EngineFunctions f;
    // Tables are looked up by the kind's name, and each is paired with its member by hand. A
    // swapped pair would give one kind the operations of another, so a name and its member must
    // change together.
    f.transform_ops = engine_kind_ops("Transform");
    f.part_ops = engine_kind_ops("Part");
    f.spawn_point_ops = engine_kind_ops("SpawnPoint");
    f.move_effects_ops = engine_kind_ops("MoveEffects");
    f.player_ops = engine_kind_ops("Player");
    f.speed_scale_ops = engine_kind_ops("SpeedScale");
    f.player_mode_ops = engine_kind_ops("PlayerMode");
    f.placements_ops = engine_kind_ops("Placements");
    f.motion_ops = engine_kind_ops("Motion");
    f.climbable_ops = engine_kind_ops("Climbable");
    f.water_ops = engine_kind_ops("Water");
    f.launch_pad_ops = engine_kind_ops("LaunchPad");
    f.move_modifier_ops = engine_kind_ops("MoveModifier");
    f.pushes_ops = engine_kind_ops("Pushes");
    f.linger_ops = engine_kind_ops("Linger");
    f.lingering_ops = engine_kind_ops("Lingering");
    f.model_ops = engine_kind_ops("Model");
    f.material_ops = engine_kind_ops("Material");
    f.vehicle_ops = engine_kind_ops("Vehicle");
    f.vehicle_state_ops = engine_kind_ops("VehicleState");
    f.vehicle_tuning_ops = engine_kind_ops("VehicleTuning");
    f.seat_ops = engine_kind_ops("Seat");
    f.vehicle_spawner_ops = engine_kind_ops("VehicleSpawner");
    f.garage_ops = engine_kind_ops("Garage");
    // A destroyed entity takes its part and character bodies and their index entries along.
    f.part_on_entity_destroyed = [](World& world, ScriptId id) { remove_part_body(world, id); };
    // Separate from the part hook above, so each block's hook removes only its own sort of body.
    // The lambda captures nothing: the world arrives with the call, so the stored function is tied
    // to no particular world.
    f.controller_on_entity_destroyed = [](World& world, ScriptId id) {
        remove_character_body(world, id);
    };
    f.controller_set_stamina = controller_set_stamina;
    f.controller_set_moves = controller_set_moves;
    f.controller_moves = controller_moves;
    f.controller_state = controller_state;
    f.controller_impulse = controller_impulse;
    f.spawning_set_spawn = spawning_set_spawn;
    f.spawning_clear_spawn = spawning_clear_spawn;
    f.spawning_set_folder = spawning_set_folder;
    f.spawning_respawn = spawning_respawn;
    f.spawning_points = spawning_points;
    // The one member here whose name differs from its function's by a prefix.
    f.avatar_set_character = set_character;
    f.movement_apply = movement_apply;
    f.movement_clear = movement_clear;
    f.movement_remove = movement_remove;
    f.controller_mode = controller_mode;
    f.controller_set_mode = controller_set_mode;
    f.controller_claim_mode = controller_claim_mode;
    f.controller_set_frozen = controller_set_frozen;
    f.controller_freeze = controller_freeze;
    f.motion_mirror_merge = [](World& world, ScriptId id, ValueList values) {
        apply_server_motion(world, id, values);
    };
    f.motion_differs = motion_differs;
    // Runs with the id it is given and destroys the place entities owned under that id.
    f.phases_on_player_left = [](World& world, ScriptId id) {
        destroy_owned_place_entities(world, id);
    };
    // Finds the first block of exactly that name and gives null when the game does not use it, so
    // a caller must check the result before reading a configuration.
    f.find_block_config = block_entry;
    return f;
}

}  // namespace morva::world
