/*
 * Builds an engine function table whose slots can be bound and called but have no effect.
 * `full_engine` starts from a default-constructed table and walks lists of slot addresses grouped
 * by signature, giving each slot in a group the same kind of lambda, while `dummy_ops` supplies
 * the bundle of operations for each component kind. The lambdas capture nothing, so tables from
 * separate calls share no state. A slot missing from these lists keeps its default, so a new slot
 * has to be added to the group of its signature.
 */
#pragma once
// An engine whose every function slot is filled with a do-nothing stand-in, so that the golden
// declaration texts show which slot each declaration binds.

#include "morva/morva-blocks/engine_functions.h"

namespace morva::blocks::testing {

// Reads answer as if no entity held the component, and writes are dropped, so a `get` after a
// `set` still finds nothing.
inline KindOps dummy_ops() {
    KindOps ops;
    ops.get = [](const world::World&, ScriptId) { return std::optional<ValueList>(); };
    ops.has = [](const world::World&, ScriptId) { return false; };
    ops.ids = [](const world::World&) { return std::vector<ScriptId>(); };
    ops.set = [](world::World&, ScriptId, ValueList) {};
    ops.remove = [](world::World&, ScriptId) {};
    ops.with_field = [](const world::World&, ScriptId, std::size_t, Value) {
        return std::optional<ValueList>();
    };
    return ops;
}

inline EngineFunctions full_engine() {
    EngineFunctions e;
    // Assigning a `KindOps` engages the optional, so a test for presence succeeds although the
    // operations inside find nothing.
    for (std::optional<KindOps>* ops :
         {&e.transform_ops,      &e.part_ops,        &e.spawn_point_ops,     &e.move_effects_ops,
          &e.player_ops,         &e.speed_scale_ops, &e.player_mode_ops,     &e.placements_ops,
          &e.motion_ops,         &e.climbable_ops,   &e.water_ops,           &e.launch_pad_ops,
          &e.move_modifier_ops,  &e.pushes_ops,      &e.linger_ops,          &e.lingering_ops,
          &e.model_ops,          &e.material_ops,    &e.vehicle_ops,         &e.vehicle_state_ops,
          &e.vehicle_tuning_ops, &e.seat_ops,        &e.vehicle_spawner_ops, &e.garage_ops}) {
        *ops = dummy_ops();
    }
    for (EntityHook* hook :
         {&e.part_on_entity_destroyed, &e.phases_on_player_left, &e.controller_on_entity_destroyed,
          &e.vehicles_on_player_left, &e.vehicles_on_entity_destroyed}) {
        *hook = [](world::World&, ScriptId) {};
    }
    e.held_on_events = [](world::World&, std::span<const BlockEvent>) {};
    for (SystemFn* system : {&e.sprites_finish, &e.held_system, &e.vehicles_system}) {
        *system = [](world::World&) {};
    }
    e.motion_mirror_merge = [](world::World&, ScriptId, ValueList) {};
    e.motion_differs = [](const std::optional<ValueList>&, const std::optional<ValueList>&) {
        return false;
    };
    // The trailing return type is needed because a bare `nullptr` would make the lambda return
    // `std::nullptr_t`.
    e.find_block_config = [](const world::World&, std::string_view) -> const BlockConfig* {
        return nullptr;
    };
    // Here too the return type is spelled out: `std::nullopt` has to convert to `BlockCallResult`
    // instead of becoming the lambda's own result type.
    for (NativeFn* native :
         {&e.spawning_set_spawn,    &e.spawning_clear_spawn, &e.spawning_set_folder,
          &e.spawning_respawn,      &e.spawning_points,      &e.avatar_set_character,
          &e.sprites_play,          &e.sprites_flip,         &e.sprites_check,
          &e.movement_apply,        &e.movement_remove,      &e.movement_clear,
          &e.controller_set_frozen, &e.controller_set_moves, &e.controller_moves,
          &e.controller_state,      &e.controller_impulse,   &e.controller_set_stamina,
          &e.controller_freeze,     &e.controller_mode,      &e.controller_set_mode,
          &e.controller_claim_mode, &e.stock3d_models,       &e.stock3d_materials,
          &e.stock3d_themes,        &e.stock3d_size,         &e.stock3d_hold,
          &e.vehicles_spawn,        &e.vehicles_despawn,     &e.vehicles_seat,
          &e.vehicles_exit,         &e.vehicles_driver,      &e.vehicles_vehicle_of,
          &e.vehicles_set_tuning,   &e.vehicles_lock,        &e.vehicles_boost,
          &e.vehicles_own,          &e.vehicles_owns,        &e.vehicles_drive,
          &e.vehicles_chase,        &e.vehicles_stop,        &e.vehicles_driving}) {
        *native = [](world::World&, ValueList) -> BlockCallResult { return std::nullopt; };
    }
    return e;
}

}  // namespace morva::blocks::testing
