/*
 * Maps script ids to physics bodies and back, and finds the neighbours of a part. The overlap
 * search builds the part's query shape, grows it by the margin, asks the physics world for the
 * bodies inside and turns their handles into ids through the world's body index.
 */
#include "morva/morva-world/scene/body_lookups.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/queries/part_body.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace morva::world::scene {

namespace {

Vec3 grown(Vec3 v, float m) { return {v.x + m, v.y + m, v.z + m}; }

// Adds m to each half measure, so a box with half extents of 0.5 and m = 0.25 grows from 1.0 to
// 1.5 across.
physics::ShapeDesc grow(const QueryShape& shape, float m) {
    if (const auto* box = std::get_if<physics::BoxShape>(&shape)) {
        return physics::BoxShape{grown(box->half_extents, m)};
    }
    if (const auto* ball = std::get_if<physics::BallShape>(&shape)) {
        return physics::BallShape{ball->radius + m};
    }
    if (const auto* cylinder = std::get_if<physics::CylinderShape>(&shape)) {
        return physics::CylinderShape{cylinder->half_height + m, cylinder->radius + m};
    }
    // std::get throws for any other alternative, so NoShape has to be replaced before the call.
    const auto& compound = std::get<CompoundQuery>(shape);
    return physics::CompoundShape{compound.fitted, compound.grow + m};
}

}  // namespace

std::optional<ScriptId> entity_of_body(const World& world, physics::BodyHandle handle) {
    auto found = world.body_index.find(handle);
    if (found == world.body_index.end()) return std::nullopt;
    return found->second;
}

std::optional<std::pair<physics::BodyHandle, std::uint8_t>> part_body_handle(const World& world,
                                                                             ScriptId id) {
    const auto entity = entity_by_id(world, id);
    if (!entity) return std::nullopt;
    const PartBody* body = world.store.get<PartBody>(*entity);
    if (body == nullptr) return std::nullopt;
    return std::pair{body->body, body->kind};
}

void part_overlap_ids_into(const World& world, ScriptId id, float margin,
                           std::vector<ScriptId>& ids, std::vector<physics::BodyHandle>& bodies) {
    // Cleared ahead of the early returns, so a missing entity, part or physics world leaves empty
    // lists and not the last answer.
    ids.clear();
    bodies.clear();
    const auto entity = entity_by_id(world, id);
    if (!entity || !world.physics) return;
    const Part* part = world.store.get<Part>(*entity);
    if (part == nullptr) return;
    // A part without a Transform is queried at the default pose.
    Transform pose;
    if (const Transform* transform = world.store.get<Transform>(*entity)) pose = *transform;
    QueryShape shape = part_query_shape(world, id, *part);
    if (std::holds_alternative<NoShape>(shape)) shape = part_primitive_shape(*part);
    // NaN needs its own test: std::max(NaN, 0.0f) compares false and would hand the NaN on.
    const float m = std::isnan(margin) ? 0.0f : std::max(margin, 0.0f);
    world.physics->bodies_in_shape_into(grow(shape, m), pose.position, pose.rotation, nullptr,
                                        bodies);
    for (const physics::BodyHandle handle : bodies) {
        const auto owner = entity_of_body(world, handle);
        // Bodies that the index does not know are passed over.
        if (owner && *owner != id) ids.push_back(*owner);
    }
    // std::unique drops only adjacent repeats, hence the sort: 7, 3, 7 becomes 3, 7, 7 and then 3,
    // 7.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

}  // namespace morva::world::scene
