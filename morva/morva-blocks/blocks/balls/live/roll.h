#pragma once
// The balls block's `roll` system and the state it keeps between ticks: the bumpers each ball
// touches since its last counted `Hit`, the trigger boxes each ball is in, and each flipper's
// rest pose. Once a tick on the server: flippers follow held actions, the solver steps every
// ball, poses and velocities are written back (an equal value is not written again), bumper
// hits and trigger crossings become events, dynamic props get their pushes and flippers swing.

#include <map>
#include <set>
#include <utility>

#include "morva/morva-blocks/blocks/balls/balls_records.h"
#include "morva/morva-blocks/blocks/balls/live/ball_records.h"
#include "morva/morva-blocks/blocks/balls/reads/balls_context.h"

namespace morva::blocks {

/// The balls block's world resource.
struct BallsState {
    std::set<std::pair<ScriptId, ScriptId>> contacts;
    std::set<std::pair<ScriptId, ScriptId>> inside;
    std::map<ScriptId, RestPose> rest_poses;
};

/// The world's `BallsState`, inserted empty when it has none.
BallsState& balls_state(world::World& world);

/// Writes one field of the component unless it already holds an equal value; nothing without
/// the kind.
void write_field_if_changed(world::World& world, ScriptId entity,
                            std::optional<world::KindIndex> kind, std::uint16_t field, Value value);

/// The same for one of the block's components, the field's place given by its record's table
/// (`&BallComponent::velocity`).
template <typename R, typename M>
void write_field_if_changed(world::World& world, ScriptId entity,
                            world::KindIndex BallsContext::*kind, M R::*member, Value value) {
    if (const auto at = table_of<R>().position_of(member))
        write_field_if_changed(world, entity, world::kind_of(world, kind),
                               static_cast<std::uint16_t>(*at), std::move(value));
}

/// Writes the entity's Transform position and rotation (not the yaw).
void set_pose(world::World& world, ScriptId entity, schema::Vec3 position, schema::Quat rotation);

/// Adds `delta` to the trigger's `balls`, never below 0.
void bump_trigger_count(world::World& world, ScriptId trigger, std::int64_t delta);

/// The mass of a dynamic prop to the balls: its `Grabbable` mass (the declaration's default where
/// the value is missing), else 200 kg per cubic metre of its Part (200 kg without one), at least
/// 0.05 kg.
float prop_mass(const world::World& world, ScriptId entity);

/// The `roll` system.
void roll_system(world::World& world);

}  // namespace morva::blocks
