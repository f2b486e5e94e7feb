#include "morva/morva-world/scene/part_occupants.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/scene/body_lookups.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace morva::world::scene {

namespace {

float length3(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

float bounding_radius(const QueryShape& shape, float m) {
    if (const auto* box = std::get_if<physics::BoxShape>(&shape)) {
        const Vec3 h = box->half_extents;
        return length3(h.x + m, h.y + m, h.z + m);
    }
    if (const auto* ball = std::get_if<physics::BallShape>(&shape)) return ball->radius + m;
    if (const auto* cylinder = std::get_if<physics::CylinderShape>(&shape)) {
        return std::hypot(cylinder->half_height + m, cylinder->radius + m);
    }
    const Vec3 h = std::get<CompoundQuery>(shape).half_extents;
    return length3(h.x + m, h.y + m, h.z + m);
}

/// The squared distance from `p` to the box (0 inside it).
float distance_squared(Vec3 p, const physics::Bounds& box) {
    auto axis = [](float v, float lo, float hi) {
        const float d = v < lo ? lo - v : (v > hi ? v - hi : 0.0f);
        return d * d;
    };
    return axis(p.x, box.min.x, box.max.x) + axis(p.y, box.min.y, box.max.y) +
           axis(p.z, box.min.z, box.max.z);
}

}  // namespace

std::vector<std::vector<ScriptId>> part_occupants(const World& world,
                                                  const std::vector<ScriptId>& ids, float margin) {
    const float m = margin > 0 ? margin : 0.0f;
    std::set<ScriptId> characters;
    for (const auto& [key, record] : world.players.records) characters.insert(record.entity);
    std::vector<physics::Bounds> player_boxes;
    if (world.physics) {
        for (const auto& [handle, owner] : world.body_index) {
            if (characters.count(owner) != 0) {
                player_boxes.push_back(world.physics->body_bounds(handle));
            }
        }
    }
    std::vector<std::vector<ScriptId>> out;
    out.reserve(ids.size());
    for (const ScriptId id : ids) {
        std::vector<ScriptId> occupants;
        const auto entity = entity_by_id(world, id);
        const Part* part = entity ? world.store.get<Part>(*entity) : nullptr;
        if (part != nullptr && !player_boxes.empty()) {
            Vec3 p;
            if (const Transform* transform = world.store.get<Transform>(*entity)) {
                p = transform->position;
            }
            QueryShape shape = part_query_shape(world, id, *part);
            if (std::holds_alternative<NoShape>(shape)) shape = part_primitive_shape(*part);
            const float reach = bounding_radius(shape, m) * 1.001f + 0.001f;
            const bool near = std::any_of(player_boxes.begin(), player_boxes.end(),
                                          [&](const physics::Bounds& box) {
                                              return distance_squared(p, box) <= reach * reach;
                                          });
            if (near) {
                for (const ScriptId other : part_overlap_ids(world, id, m)) {
                    if (characters.count(other) != 0) occupants.push_back(other);
                }
            }
        }
        std::sort(occupants.begin(), occupants.end());
        occupants.erase(std::unique(occupants.begin(), occupants.end()), occupants.end());
        out.push_back(std::move(occupants));
    }
    return out;
}

}  // namespace morva::world::scene
