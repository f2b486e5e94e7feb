#pragma once
// The engine functions that the core, player controller, stock 3D and vehicles declarations
// point to: the kind operations of the engine's typed components, the native functions of their
// script calls, their systems, hooks and client-mirror functions. They live with the world and
// movement code, which sits above these declarations, so the world hands them in when it builds
// the declarations. A member left empty leaves its slot absent in the declaration (a component
// without operations is then kept in the entity's bag).

#include <functional>
#include <optional>
#include <string_view>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// A hook of the world and one entity's script id.
using EntityHook = std::function<void(world::World&, ScriptId)>;
/// A per-tick system of the world.
using SystemFn = std::function<void(world::World&)>;

/// Everything the engine's block declarations name, by the names the declarations give.
struct EngineFunctions {
    // Kind operations of the 24 engine kinds, by kind name.
    std::optional<KindOps> transform_ops;
    std::optional<KindOps> part_ops;
    std::optional<KindOps> spawn_point_ops;
    std::optional<KindOps> move_effects_ops;
    std::optional<KindOps> player_ops;
    std::optional<KindOps> speed_scale_ops;
    std::optional<KindOps> player_mode_ops;
    std::optional<KindOps> placements_ops;
    std::optional<KindOps> motion_ops;
    std::optional<KindOps> climbable_ops;
    std::optional<KindOps> water_ops;
    std::optional<KindOps> launch_pad_ops;
    std::optional<KindOps> move_modifier_ops;
    std::optional<KindOps> pushes_ops;
    std::optional<KindOps> linger_ops;
    std::optional<KindOps> lingering_ops;
    std::optional<KindOps> model_ops;
    std::optional<KindOps> material_ops;
    std::optional<KindOps> vehicle_ops;
    std::optional<KindOps> vehicle_state_ops;
    std::optional<KindOps> vehicle_tuning_ops;
    std::optional<KindOps> seat_ops;
    std::optional<KindOps> vehicle_spawner_ops;
    std::optional<KindOps> garage_ops;

    // Hooks.
    EntityHook part_on_entity_destroyed;
    EntityHook phases_on_player_left;
    EntityHook controller_on_entity_destroyed;
    EntityHook vehicles_on_player_left;
    EntityHook vehicles_on_entity_destroyed;
    std::function<void(world::World&, std::span<const BlockEvent>)> held_on_events;

    // Systems.
    SystemFn sprites_finish;
    SystemFn held_system;
    SystemFn vehicles_system;
    /// The effects block's "tweens" system.
    SystemFn tweens_system;

    /// The effects block's replica hook: the tweening parts' poses at a time (s).
    std::function<std::vector<PartPose>(const world::World&, double)> tween_poses_at;

    // Client-mirror functions of the player controller.
    std::function<void(world::World&, ScriptId, ValueList)> motion_mirror_merge;
    std::function<bool(const std::optional<ValueList>&, const std::optional<ValueList>&)>
        motion_differs;

    /// The world's first block entry of that name; the vehicles' driving buttons read the
    /// `vehicles` block's settings and rows through it.
    std::function<const BlockConfig*(const world::World&, std::string_view)> find_block_config;

    // Native functions of the script calls.
    NativeFn spawning_set_spawn, spawning_clear_spawn, spawning_set_folder, spawning_respawn,
        spawning_points;
    NativeFn avatar_set_character;
    NativeFn sprites_play, sprites_flip, sprites_check;
    NativeFn movement_apply, movement_remove, movement_clear;
    NativeFn controller_set_frozen, controller_set_moves, controller_moves, controller_state,
        controller_impulse, controller_set_stamina, controller_freeze, controller_mode,
        controller_set_mode, controller_claim_mode;
    NativeFn stock3d_models, stock3d_materials, stock3d_themes, stock3d_size, stock3d_hold;
    NativeFn vehicles_spawn, vehicles_despawn, vehicles_seat, vehicles_exit, vehicles_driver,
        vehicles_vehicle_of, vehicles_set_tuning, vehicles_lock, vehicles_boost, vehicles_own,
        vehicles_owns, vehicles_drive, vehicles_chase, vehicles_stop, vehicles_driving;
};

}  // namespace morva::blocks
