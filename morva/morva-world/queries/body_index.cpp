/*
 * Answers ray and overlap questions about the physics world with entity ids instead of body
 * handles. Each body a query meets goes through `body_passes`, which finds its owner in
 * `world.body_index` and applies the filter, so an unindexed body is invisible here. The box and
 * sphere overlaps tidy their sizes and hand over to `physics_overlap_ids`. Bad numbers or a world
 * without physics give an empty answer, not an error.
 */
#include "morva/morva-world/queries/body_index.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/characters/components.h"

namespace morva::world {

namespace {

// Covers entities that have a character body without being joined players.
bool has_player_body(const World& world, ScriptId id) {
    auto entity = entity_by_id(world, id);
    return entity && world.store.has<PlayerBody>(*entity);
}

}  // namespace

void set_kinematic_poses(World& world, std::map<std::uint64_t, Pose> poses) {
    world.kinematic_poses = std::move(poses);
    // Handles gathered under the old map must not carry over to the new one.
    world.body_set.clear();
}

std::optional<ScriptId> body_passes(const World& world, physics::BodyHandle body,
                                    const BodyFilter& filter) {
    auto it = world.body_index.find(body);
    if (it == world.body_index.end()) return std::nullopt;
    ScriptId owner = it->second;
    // An empty `exclude` equals no id, so it drops nobody.
    if (filter.exclude == owner) return std::nullopt;
    bool player = player_entry(world, owner) || has_player_body(world, owner);
    // The owner's sort picks the one switch that matters: a player ignores `parts`, and anything
    // else ignores `players`.
    if (player ? filter.players : filter.parts) return owner;
    return std::nullopt;
}

std::optional<RaycastHit> raycast(const World& world, schema::Vec3 origin, schema::Vec3 direction,
                                  float max_distance, const BodyFilter& filter) {
    if (!world.physics) return std::nullopt;
    float inverse = 1.0f / std::sqrt(direction.x * direction.x + direction.y * direction.y +
                                     direction.z * direction.z);
    // A zero direction gives infinity, a NaN gives NaN and an infinite one gives 0; this refuses
    // all three.
    if (!(std::isfinite(inverse) && inverse > 0.0f)) return std::nullopt;
    // The negated comparison also catches NaN, which `max_distance < 0` would let through.
    if (!(max_distance >= 0.0f) || !finite(origin)) return std::nullopt;
    schema::Vec3 unit{direction.x * inverse, direction.y * inverse, direction.z * inverse};
    // Filtering inside the cast lets the ray go on past a refused body; testing the finished hit
    // would lose whatever stands behind it.
    auto hit = world.physics->cast_ray_filtered(
        origin, unit, max_distance,
        [&](physics::BodyHandle body) { return body_passes(world, body, filter).has_value(); });
    if (!hit) return std::nullopt;
    auto owner = world.body_index.find(hit->body);
    if (owner == world.body_index.end()) return std::nullopt;
    return RaycastHit{owner->second, hit->point, hit->normal, hit->distance};
}

std::vector<ScriptId> physics_overlap_ids(const World& world, const physics::ShapeDesc& shape,
                                          schema::Vec3 center, const BodyFilter& filter) {
    std::vector<ScriptId> ids;
    if (!world.physics || !finite(center)) return ids;
    for (physics::BodyHandle body : world.physics->bodies_in_shape(shape, center, schema::Quat{})) {
        if (auto owner = body_passes(world, body, filter)) ids.push_back(*owner);
    }
    // An entity may own several bodies, and `unique` drops adjacent repeats, hence the sort: {2,
    // 1, 2} becomes {1, 2, 2}, then {1, 2}.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::vector<ScriptId> overlap_box(const World& world, schema::Vec3 center,
                                  schema::Vec3 half_extents, const BodyFilter& filter) {
    // Tested before clamping, because `std::max(NaN, 0.0f)` returns the NaN.
    if (!finite(half_extents)) return {};
    physics::BoxShape box{{std::max(half_extents.x, 0.0f), std::max(half_extents.y, 0.0f),
                           std::max(half_extents.z, 0.0f)}};
    return physics_overlap_ids(world, box, center, filter);
}

std::vector<ScriptId> overlap_sphere(const World& world, schema::Vec3 center, float radius,
                                     const BodyFilter& filter) {
    if (!std::isfinite(radius)) return {};
    return physics_overlap_ids(world, physics::BallShape{std::max(radius, 0.0f)}, center, filter);
}

}  // namespace morva::world
