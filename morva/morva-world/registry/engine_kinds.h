#pragma once
// The 24 engine kinds: their operation tables (get, has, ids, set, remove, with_field), the
// typed components behind them, and the direct holder lists engine code asks for.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::world {

/// The engine kind names in table order: Transform, Part, SpawnPoint, MoveEffects, Player,
/// SpeedScale, PlayerMode, Placements, Motion, Climbable, Water, LaunchPad, MoveModifier,
/// Pushes, Linger, Lingering, Model, Material, Vehicle, VehicleState, VehicleTuning, Seat,
/// VehicleSpawner, Garage.
std::span<const std::string_view> engine_kind_names();

/// The operation table of the engine kind of that name; none for any other name.
std::optional<blocks::KindOps> engine_kind_ops(std::string_view kind);

/// The set operation of `Transform`: position and yaw from finite values; a valid rotation is
/// kept unless it is the entity's current one with a yaw that disagrees, then it is turned to
/// the yaw; without a valid rotation, the turn about the vertical axis by the yaw.
void transform_set(World& world, ScriptId id, ValueList values);

/// The with-field operation of `Transform`: the current values after applying one field
/// (position, yaw turning the rotation, or a checked rotation); anything else changes nothing.
std::optional<ValueList> transform_with_field(const World& world, ScriptId id, std::size_t field,
                                              Value value);

/// One field write of `Transform` made in place, with exactly the result of `transform_set` of
/// `transform_with_field`'s answer; false (nothing written) when the entity has no
/// `Transform`. Only for a kind whose operations are the engine's (`engine_field_writer`).
bool transform_set_field(World& world, ScriptId id, std::size_t field, const Value& value);

/// The in-place field write of a kind whose `set` and `with_field` are still the engine's own,
/// or null (then a field write goes through `with_field` and `set`).
using EngineFieldWriter = bool (*)(World&, ScriptId, std::size_t, const Value&);
EngineFieldWriter engine_field_writer(const blocks::KindOps& ops);

/// An engine kind's values of an entity written over a list, its items (and their strings and
/// lists) assigned in place; false, and the list untouched, for an unmapped id or an entity
/// without the component.
using ValueReader = bool (*)(const World& world, ScriptId id, ValueList& out);

/// The in-place reader of a kind whose get is still the engine's own conversion and has one
/// (Transform, Part, Player, PlayerMode, SpeedScale, Placements, Motion, MoveEffects), or null
/// (then reads go through `get`).
ValueReader engine_value_reader(const blocks::KindOps& ops);

// Holders of one typed component, ascending script ids (the ids operations of those kinds).
std::vector<ScriptId> ids_with_motion(const World& world);
std::vector<ScriptId> ids_with_part_material(const World& world);
std::vector<ScriptId> ids_with_part_model(const World& world);
std::vector<ScriptId> ids_with_vehicle_spawner(const World& world);
std::vector<ScriptId> ids_with_seat(const World& world);
std::vector<ScriptId> ids_with_vehicle(const World& world);

}  // namespace morva::world
