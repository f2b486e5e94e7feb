#pragma once
// The walks that movement, vehicle and client code drain to find the entities that matter to
// one decision: spawn points, movement modifiers, boxes within reach of a point, the riders of
// a vehicle, players on foot, the parts that block a spot, the block-declared components a
// mirror keeps aside and the part poses a client accepts. Each walk is a cursor: one call
// yields the next match, or none when the walk is over; none of them changes the world.
// Walks over a list of ids keep the list's order; the spawn-point walk goes by ascending id.

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-physics/physics_types.h"
#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/holder_walk.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// How far from a box a point still counts as within reach of it (m).
inline constexpr float box_reach = 1.8f;

/// The script-id map from its lowest id up.
struct SpawnPointWalk {
    const World* world = nullptr;
    std::map<ScriptId, ecs::Entity>::const_iterator at;
};

/// A walk over the world's spawn points.
SpawnPointWalk spawn_point_walk(const World& world);

/// The next entity with a `SpawnPoint` and no `Disabled`: its id and the point's team.
std::optional<std::pair<ScriptId, std::string>> next_spawn_point(SpawnPointWalk& walk);

/// The holders of `MoveModifier`, in storage order.
struct MoveModifierWalk {
    HolderWalk holders;
};

/// A walk over the world's movement modifiers.
MoveModifierWalk move_modifier_walk(const World& world);

/// The next holder's id with a copy of its `MoveModifier`.
std::optional<std::pair<ScriptId, MoveModifier>> next_move_modifier(MoveModifierWalk& walk);

/// A walk over a list of ids (the list must outlive the walk).
struct IdListWalk {
    const World* world = nullptr;
    std::span<const ScriptId> ids;
    std::size_t next = 0;
};

/// The boxes of a list of ids measured against a point (m, world frame).
struct ReachWalk {
    IdListWalk list;
    Vec3 point;
};

/// The half sizes (m) along an entity's own axes of the box a reach walk measures; none when
/// the entity has no such box.
using BoxHalfSizes = std::optional<Vec3> (*)(const World& world, ecs::Entity entity);

/// The distance (m) from the point to the box of those half sizes centred on the pose; 0 inside.
float box_distance(Vec3 point, const Transform& pose, Vec3 half);

/// The next entity with a `Transform` and a box whose distance to the point is at most
/// `box_reach`: (distance, id). A distance that is not a number is out of reach.
std::optional<std::pair<float, ScriptId>> next_box_in_reach(ReachWalk& walk,
                                                            BoxHalfSizes half_sizes);

/// `next_box_in_reach` over the boxes of `Part`s (half of each size component's magnitude).
std::optional<std::pair<float, ScriptId>> next_part_in_reach(ReachWalk& walk);

/// One rider: its id and the seat it holds.
struct Rider {
    ScriptId id = 0;
    Seat seat;
};

/// The seat holders of a list (ascending ids, from `ids_with_seat`) tested against one vehicle.
struct RiderWalk {
    IdListWalk list;
    ScriptId vehicle = 0;
};

/// The next holder whose `Seat` names the walk's vehicle.
std::optional<Rider> next_rider_of(RiderWalk& walk);

/// The next entity of the list with a `PlayerBody` and no `Seat`: its id and the body's last
/// placed position (m).
std::optional<std::pair<ScriptId, Vec3>> next_unseated_body(IdListWalk& walk);

/// A probe shape tried at a base position plus each offset in turn, without rotation.
struct BlockingWalk {
    const World* world = nullptr;
    physics::ShapeDesc shape;
    Vec3 base;
    std::span<const Vec3> offsets;
    std::size_t next_offset = 0;
    std::vector<physics::BodyHandle> found;
    std::size_t next_found = 0;
};

/// The next collider the probe meets whose entity's `PartBody` is static or kinematic (handles
/// without an entity or a part body, and dynamic parts, do not block). One handle may come once
/// per probe position it meets.
std::optional<physics::BodyHandle> next_blocking_body(BlockingWalk& walk);

/// The component entries of the world's blocks (their mirror rules), block by block.
struct NamedComponentWalk {
    const World* world = nullptr;
    std::size_t block = 0;
    std::size_t entry = 0;
};

/// The next entry whose component name the registry knows, with that kind's index.
std::optional<std::pair<KindIndex, const blocks::MirrorRule*>> next_named_component(
    NamedComponentWalk& walk);

/// A part pose the part-hit filter accepted, with the part's collider handle.
struct AcceptedHit {
    blocks::PartPose hit;
    physics::BodyHandle body = 0;
};

/// The leading hits, then the hits of each block's pose query for the parameter (s), then the
/// trailing hits, filtered against a reference point (m).
struct AcceptedHitWalk {
    const World* world = nullptr;
    Vec3 reference;
    double parameter = 0.0;
    std::span<const blocks::PartPose> leading;
    std::span<const blocks::PartPose> trailing;
    /// 0 leading, 1 the blocks' queries, 2 trailing, 3 done.
    int stage = 0;
    std::size_t block = 0;
    std::vector<blocks::PartPose> queried;
    std::size_t next = 0;
};

/// The part's collider handle when the entity has a `PartBody` and the point lies within 20 m
/// plus half the length of its `Part` size (20 m without a `Part`) of the reference point.
std::optional<physics::BodyHandle> part_hit_body(const World& world, Vec3 reference,
                                                 ScriptId entity, Vec3 point);

/// The next hit that `part_hit_body` accepts.
std::optional<AcceptedHit> next_accepted_hit(AcceptedHitWalk& walk);

}  // namespace morva::world
