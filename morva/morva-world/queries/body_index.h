#pragma once
// Physics questions in entity terms: the body index maps each body handle to its entity, and
// rays and overlaps answer with entities through a three-way body filter (exclude one entity;
// players' bodies; every other body).

#include <map>
#include <optional>
#include <vector>

#include "morva/morva-physics/physics_types.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// Which bodies a query counts.
struct BodyFilter {
    /// An entity whose bodies are never counted.
    std::optional<ScriptId> exclude;
    /// Joined players' bodies and every entity's character body.
    bool players = true;
    /// Every other indexed body.
    bool parts = true;
};

/// The first entity a ray hits: where, how far along the ray (m) and the surface normal.
struct RaycastHit {
    ScriptId entity = 0;
    schema::Vec3 position;
    schema::Vec3 normal;
    float distance = 0.0f;
    bool operator==(const RaycastHit&) const = default;
};

/// Replaces the kinematic pose map and empties the body set.
void set_kinematic_poses(World& world, std::map<std::uint64_t, Pose> poses);

/// The owner of an indexed body when the filter counts it.
std::optional<ScriptId> body_passes(const World& world, physics::BodyHandle body,
                                    const BodyFilter& filter);

/// The first counted body along the ray within `max_distance` (m); the direction need not be
/// unit length. None for a zero or non-finite direction, a non-finite origin or a negative or
/// NaN reach.
std::optional<RaycastHit> raycast(const World& world, schema::Vec3 origin, schema::Vec3 direction,
                                  float max_distance, const BodyFilter& filter);

/// The counted entities whose bodies overlap the unrotated shape at `center`, ascending, once
/// each; empty for a non-finite centre.
std::vector<ScriptId> physics_overlap_ids(const World& world, const physics::ShapeDesc& shape,
                                          schema::Vec3 center, const BodyFilter& filter);

/// `physics_overlap_ids` with a box of half extents (m; negative ones become 0).
std::vector<ScriptId> overlap_box(const World& world, schema::Vec3 center,
                                  schema::Vec3 half_extents, const BodyFilter& filter);

/// `physics_overlap_ids` with a sphere (m; a negative radius becomes 0).
std::vector<ScriptId> overlap_sphere(const World& world, schema::Vec3 center, float radius,
                                     const BodyFilter& filter);

}  // namespace morva::world
