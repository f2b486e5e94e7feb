#pragma once
// The balls block's reading of the world before each solver step, shared by the server's
// `roll` system and the client's prediction: one record per ball and per flipper, the scene of
// trigger boxes, the bodies the solver skips and the surface materials, the flipper geometry
// and where a flipper's Part stands at an angle.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-ball/ball_types.h"
#include "morva/morva-physics/physics_types.h"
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

/// What every ball of one step shares. One kept between steps and built anew in place keeps the
/// room of its lists.
struct BallScene {
    std::vector<TriggerBox> triggers;
    ball::ColliderSet ignored;
    ball::ColliderMap<ball::SurfaceMaterial> surfaces;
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

/// The same over `out`, every member written and the action's room kept; false (and `out`
/// left as it was or part written) without a `Flipper` or a Part.
bool build_flipper_record_into(const world::World& world, ScriptId entity, const RestPose& rest,
                               FlipperRecord& out);

/// The triggers, the ignored bodies of the flippers, triggers and balls, the surfaces,
/// gravity and the tick length.
BallScene build_ball_scene(const world::World& world, std::span<const ScriptId> balls,
                           std::span<const ScriptId> flippers);

/// The same built over `scene` in place, the holders of each kind read through `holders`.
void build_ball_scene_into(const world::World& world, std::span<const ScriptId> balls,
                           std::span<const ScriptId> flippers, BallScene& scene,
                           std::vector<ScriptId>& holders);

/// The turn by the signed angle (rad) about the flipper's hinge axis ((0, 1, 0) for an axis of
/// no usable length).
schema::Quat hinge_turn(const FlipperRecord& record, float angle);

/// Where the flipper's Part stands at the signed angle `angle` (rad).
std::pair<schema::Vec3, schema::Quat> flipper_pose(const FlipperRecord& record, float angle);

/// The bodies each ball could reach in a tick of `dt`, ball after ball, each ball's ascending.
std::vector<ball::ColliderId> bodies_near_balls(const world::World& world,
                                                std::span<const BallRecord> balls, float dt);

/// The same into `near` (emptied first), each ball's query answered into `found`; both keep
/// their room.
void bodies_near_balls_into(const world::World& world, std::span<const BallRecord> balls, float dt,
                            std::vector<ball::ColliderId>& near,
                            std::vector<physics::BodyHandle>& found);

/// The solver's context for the scene: the world's physics, the scene's ignored bodies,
/// surfaces and gravity, and the shared ordering keys (the entities' script ids) of `near`.
ball::BallContext ball_context(const world::World& world, BallScene&& scene,
                               std::span<const ball::ColliderId> near);

/// The same written over `context`, which keeps the room of its tables; its masses emptied.
void ball_context_into(const world::World& world, const BallScene& scene,
                       std::span<const ball::ColliderId> near, ball::BallContext& context);

}  // namespace morva::blocks
