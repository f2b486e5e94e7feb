#pragma once
// The balls block's reading of the world before each solver step, shared by the server's
// `roll` system and the client's prediction: one record per ball and per flipper, the scene of
// trigger boxes, the bodies the solver skips and the surface materials, the flipper geometry
// and where a flipper's Part stands at an angle.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "morva/morva-ball/ball_types.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// A ball read from the world.
struct BallRecord {
    ball::BallBody body;
    ScriptId id = 0;
};

/// A Transform pose: position, yaw and rotation.
struct RestPose {
    schema::Vec3 position;
    float yaw = 0;
    schema::Quat rotation;
    bool operator==(const RestPose&) const = default;
};

/// A flipper read from the world, with its solver bar.
struct FlipperRecord {
    RestPose rest;
    std::string action;
    std::optional<ScriptId> owner;
    ScriptId id = 0;
    ball::FlipperBar bar;
    /// +1 for a left flipper, −1 for a right one.
    float side = 1;
    /// side × swing (rad): the target angle while raised.
    float signed_swing = 0;
};

/// A trigger's box.
struct TriggerBox {
    ScriptId id = 0;
    schema::Quat rotation;
    schema::Vec3 centre;
    schema::Vec3 half;
};

/// What every ball of one step shares.
struct BallScene {
    std::vector<TriggerBox> triggers;
    std::unordered_set<ball::ColliderId> ignored;
    std::unordered_map<ball::ColliderId, ball::SurfaceMaterial> surfaces;
    schema::Vec3 gravity{0, -20, 0};
    float tick_length = 1.0f / 20;
};

/// The absolute values of the entity's Part `size`; none without one.
std::optional<schema::Vec3> part_extent(const world::World& world, ScriptId entity);

/// Makes the entity's part body kinematic when it has one of another kind.
void make_kinematic(world::World& world, ScriptId entity);

/// The entity's `BallSurface` bounce and friction and its `Bumper` kick (1, 1, 0 by default).
ball::SurfaceMaterial surface_of(const world::World& world, ScriptId entity);

std::optional<BallRecord> build_ball_record(const world::World& world, ScriptId entity);

std::optional<FlipperRecord> build_flipper_record(const world::World& world, ScriptId entity,
                                                  const RestPose& rest);

/// The triggers, the ignored bodies of the flippers, triggers and balls, the surfaces,
/// gravity and the tick length.
BallScene build_ball_scene(const world::World& world, std::span<const ScriptId> balls,
                           std::span<const ScriptId> flippers);

/// The turn by the signed angle (rad) about the flipper's hinge axis ((0, 1, 0) for an axis of
/// no usable length).
schema::Quat hinge_turn(const FlipperRecord& record, float angle);

/// Where the flipper's Part stands at the signed angle `angle` (rad).
std::pair<schema::Vec3, schema::Quat> flipper_pose(const FlipperRecord& record, float angle);

/// The bodies each ball could reach in a tick of `dt`, ball after ball, each ball's ascending.
std::vector<ball::ColliderId> bodies_near_balls(const world::World& world,
                                                std::span<const BallRecord> balls, float dt);

/// The solver's context for the scene: the world's physics, the scene's ignored bodies,
/// surfaces and gravity, and the shared ordering keys (the entities' script ids) of `near`.
ball::BallContext ball_context(const world::World& world, BallScene&& scene,
                               std::span<const ball::ColliderId> near);

}  // namespace morva::blocks
