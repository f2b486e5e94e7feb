#include "morva/morva-world/scene/part_occupants.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "morva/morva-world/vehicles/vehicle_hooks.h"
#include "morva/morva-world/queries/part_body.h"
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

float reach_of(float radius) { return radius * 1.001f + 0.001f; }

// The riders of every live vehicle that has a box, ascending by vehicle and by rider, into the
// room's riders, and each such vehicle's reach over its run of them: a walk of the seats.
void gather_reaches(const World& world, float m, PartOccupantsRoom& room) {
    std::vector<std::pair<ScriptId, ScriptId>>& seated = room.seated;
    seated.clear();
    room.riders.clear();
    room.reaches.clear();
    const auto bounds = vehicle_hooks(world).bounds;
    const auto* seats = world.store.pool<Seat>();
    if (!world.physics || !bounds || seats == nullptr) return;
    for (const ecs::Entity e : seats->entities()) {
        const Seat* seat = world.store.get<Seat>(e);
        const auto vehicle = seat ? entity_by_id(world, seat->vehicle) : std::nullopt;
        if (!vehicle || !world.store.get<Vehicle>(*vehicle)) continue;
        if (const auto rider = id_of_entity(world, e)) seated.emplace_back(seat->vehicle, *rider);
    }
    std::sort(seated.begin(), seated.end());
    for (std::size_t i = 0; i < seated.size();) {
        const ScriptId vehicle = seated[i].first;
        const std::size_t first = room.riders.size();
        for (; i < seated.size() && seated[i].first == vehicle; ++i) {
            room.riders.push_back(seated[i].second);
        }
        const auto shape = bounds(world, vehicle, m);
        if (!shape) {
            room.riders.resize(first);
            continue;
        }
        // The margin is in the box already.
        room.reaches.push_back(VehicleReach{
            vehicle, shape->centre, bounding_radius(physics::BoxShape{shape->half_extents}, 0.0f),
            first, room.riders.size() - first});
    }
}

// The riders of every vehicle whose box overlaps the part's body.
void add_riders(const World& world, const PartBody& part, float m, PartOccupantsRoom& room,
                std::vector<ScriptId>& occupants) {
    const physics::Bounds box = world.physics->body_bounds(part.body);
    const auto bounds = vehicle_hooks(world).bounds;
    std::vector<physics::BodyHandle>& touched = room.bodies;
    for (const VehicleReach& reach : room.reaches) {
        const float r = reach_of(reach.radius);
        if (distance_squared(reach.centre, box) > r * r) continue;
        const auto shape = bounds(world, reach.vehicle, m);
        if (!shape) continue;
        world.physics->bodies_in_shape_into(physics::BoxShape{shape->half_extents}, shape->centre,
                                            shape->rotation, nullptr, touched);
        if (std::find(touched.begin(), touched.end(), part.body) != touched.end()) {
            const auto riders = room.riders.begin() + static_cast<std::ptrdiff_t>(reach.first);
            occupants.insert(occupants.end(), riders,
                             riders + static_cast<std::ptrdiff_t>(reach.count));
        }
    }
}

}  // namespace

void part_occupants_into(const World& world, std::span<const ScriptId> ids, float margin,
                         PartOccupantsRoom& room, std::vector<std::vector<ScriptId>>& out) {
    const float m = margin > 0 ? margin : 0.0f;
    // The players' characters, ascending: one list a call, not a node per player.
    std::vector<ScriptId>& characters = room.characters;
    characters.clear();
    for (const auto& [key, record] : world.players.records) characters.push_back(record.entity);
    std::sort(characters.begin(), characters.end());
    const auto is_character = [&](ScriptId id) {
        return std::binary_search(characters.begin(), characters.end(), id);
    };
    std::vector<physics::Bounds>& player_boxes = room.player_boxes;
    player_boxes.clear();
    if (world.physics) {
        for (const auto& [handle, owner] : world.body_index) {
            if (is_character(owner)) {
                player_boxes.push_back(world.physics->body_bounds(handle));
            }
        }
    }
    gather_reaches(world, m, room);
    const std::vector<VehicleReach>& reaches = room.reaches;
    out.resize(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const ScriptId id = ids[i];
        std::vector<ScriptId>& occupants = out[i];
        occupants.clear();
        const auto entity = entity_by_id(world, id);
        const Part* part = entity ? world.store.get<Part>(*entity) : nullptr;
        if (part != nullptr && !player_boxes.empty()) {
            Vec3 p;
            if (const Transform* transform = world.store.get<Transform>(*entity)) {
                p = transform->position;
            }
            QueryShape shape = part_query_shape(world, id, *part);
            if (std::holds_alternative<NoShape>(shape)) shape = part_primitive_shape(*part);
            const float reach = reach_of(bounding_radius(shape, m));
            const bool near = std::any_of(player_boxes.begin(), player_boxes.end(),
                                          [&](const physics::Bounds& box) {
                                              return distance_squared(p, box) <= reach * reach;
                                          });
            if (near) {
                part_overlap_ids_into(world, id, m, room.overlaps, room.bodies);
                for (const ScriptId other : room.overlaps) {
                    if (is_character(other)) occupants.push_back(other);
                }
            }
        }
        const PartBody* body = entity ? world.store.get<PartBody>(*entity) : nullptr;
        if (body != nullptr && !reaches.empty()) {
            add_riders(world, *body, m, room, occupants);
        }
        std::sort(occupants.begin(), occupants.end());
        occupants.erase(std::unique(occupants.begin(), occupants.end()), occupants.end());
    }
}

}  // namespace morva::world::scene
