#pragma once
// Conversions between the engine's typed components and the value lists (one `Value` per
// field, in field order) through which scripts, the studio, saves and replication see them.
// Reading conversions always give the full list; writing conversions accept any list and never
// fail: a missing position or a value of another variant takes the conversion's fallback.

#include "morva/morva-schema/value.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::world {

using schema::ValueList;

/// The default colour of a part: "#808080" as linear channels.
Rgb default_part_color();

// Reading: component to values.
ValueList transform_values(const Transform& c);
ValueList part_values(const Part& c);
ValueList player_values(const Player& c);
ValueList mode_of_values(const ModeOf& c);
ValueList speed_scale_values(const SpeedScale& c);
ValueList placements_values(const Placements& c);
ValueList spawn_point_values(const SpawnPoint& c);
ValueList water_values(const Water& c);
ValueList motion_values(const Motion& c);
ValueList climbable_values(const Climbable& c);
ValueList launch_pad_values(const LaunchPad& c);
ValueList move_effects_values(const MoveEffects& c);
ValueList pushes_values(const Pushes& c);
ValueList move_modifier_values(const MoveModifier& c);
ValueList linger_values(const Linger& c);
ValueList lingering_values(const Lingering& c);
ValueList part_material_values(const PartMaterial& c);
ValueList part_model_values(const PartModel& c);

// Reading written over a list: the same values as the conversion above, the list's items (and
// their strings and lists) assigned in place, so that a list that held the kind's values before
// takes the new ones without allocating.
void transform_values_into(const Transform& c, ValueList& out);
void part_values_into(const Part& c, ValueList& out);
void player_values_into(const Player& c, ValueList& out);
void mode_of_values_into(const ModeOf& c, ValueList& out);
void speed_scale_values_into(const SpeedScale& c, ValueList& out);
void placements_values_into(const Placements& c, ValueList& out);
void motion_values_into(const Motion& c, ValueList& out);
void move_effects_values_into(const MoveEffects& c, ValueList& out);

// Writing: values to component.
Part part_from_values(const ValueList& v);
Player player_from_values(const ValueList& v);
ModeOf mode_of_from_values(const ValueList& v);
SpeedScale speed_scale_from_values(const ValueList& v);
Placements placements_from_values(const ValueList& v);
SpawnPoint spawn_point_from_values(const ValueList& v);
Water water_from_values(const ValueList& v);
Motion motion_from_values(const ValueList& v);
Climbable climbable_from_values(const ValueList& v);
LaunchPad launch_pad_from_values(const ValueList& v);
MoveEffects move_effects_from_values(const ValueList& v);
/// An effect's fields held to the ranges `move_effects_from_values` reads them into, for an
/// effect given as a record rather than as values: speed, jump and gravity finite and 0 to 4,
/// else 1; friction finite and 0 to 1, else 1; bounce finite and 0 to 1, else 0; force finite,
/// else zero, scaled down to length 100; flow finite, else zero, level and scaled down to a
/// horizontal length of 30; a teleport point that is not finite is dropped; a blink finite,
/// scaled down to length 50 and none when zero or not finite. Id, key, ticks, stack and freeze
/// are kept.
MoveEffect bounded_move_effect(MoveEffect e);
Pushes pushes_from_values(const ValueList& v);
MoveModifier move_modifier_from_values(const ValueList& v);
Linger linger_from_values(const ValueList& v);
Lingering lingering_from_values(const ValueList& v);
PartMaterial part_material_from_values(const ValueList& v);
PartModel part_model_from_values(const ValueList& v);

// Change tests of movement effects, exact with IEEE floats (a NaN never equals itself).

/// The effect part of two entries: the scales, bounce and freeze, force, flow, the teleport
/// point and the blink (each both absent, or both present and equal).
bool move_effect_body_equal(const MoveEffect& a, const MoveEffect& b);

/// Same length, and entry by entry the same id, start, end, key, stacking rule and body.
bool move_effects_equal(const std::vector<MoveEffect>& a, const std::vector<MoveEffect>& b);

}  // namespace morva::world
