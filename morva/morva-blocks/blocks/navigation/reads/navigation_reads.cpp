#include "morva/morva-blocks/blocks/navigation/reads/navigation_reads.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "morva/morva-blocks/blocks/navigation/reads/navigation_context.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::blocks {

namespace {

// The body variant of a dynamic part.
constexpr std::uint16_t dynamic_body = 2;
constexpr float smallest_area = 0.04f;

// Twice the area of the triangle that a and b span, seen from above: |(a × b).y|.
float xz_area(const rotation::Vec3& a, const rotation::Vec3& b) {
    return std::fabs(a.x * b.z - a.z * b.x);
}

}  // namespace

std::optional<MapFootprint> part_footprint(const world::World& world, ScriptId entity) {
    // The engine's `Part` and `Transform`, read where the store holds them.
    const auto found = world.script_ids.find(entity);
    if (found == world.script_ids.end()) return std::nullopt;
    const world::Part* part = world.store.get<world::Part>(found->second);
    const world::Transform* transform = world.store.get<world::Transform>(found->second);
    if (!part || !transform) return std::nullopt;
    if (!part->visible) return std::nullopt;
    if (part->body == dynamic_body) return std::nullopt;

    rotation::Vec3 size{std::fabs(part->size.x), std::fabs(part->size.y), std::fabs(part->size.z)};
    using world::PartShape;
    const PartShape shape = world::part_shape(part->shape);
    if (shape == PartShape::sphere || shape == PartShape::cylinder || shape == PartShape::cone ||
        shape == PartShape::torus) {
        size.x = size.z = std::max(size.x, size.z);
    }
    const rotation::Quat turn = transform->rotation;
    const rotation::Vec3 centre = transform->position;
    const rotation::Vec3 x = rotation::rotate_vector(turn, {size.x / 2, 0, 0});
    const rotation::Vec3 y = rotation::rotate_vector(turn, {0, size.y / 2, 0});
    const rotation::Vec3 z = rotation::rotate_vector(turn, {0, 0, size.z / 2});

    const float xz = xz_area(x, z), xy = xz_area(x, y), yz = xz_area(y, z);
    rotation::Vec3 u = y, v = z;
    if (xz >= xy && xz >= yz) {
        u = x, v = z;
    } else if (xy >= yz) {
        u = x, v = y;
    }
    if (4 * xz_area(u, v) < smallest_area) return std::nullopt;

    MapFootprint footprint;
    const float cx = centre.x, cz = centre.z;
    footprint.corners = {{{cx - u.x - v.x, cz - u.z - v.z},
                          {cx + u.x - v.x, cz + u.z - v.z},
                          {cx + u.x + v.x, cz + u.z + v.z},
                          {cx - u.x + v.x, cz - u.z + v.z}}};
    footprint.top = centre.y + std::fabs(x.y) + std::fabs(y.y) + std::fabs(z.y);
    footprint.color = {part->color.r, part->color.g, part->color.b};
    return footprint;
}

NavigationLayout navigation_map_layout(const world::World& world) {
    NavigationLayout layout;
    // The engine's kinds, which every world has whether or not it uses the navigation block.
    const auto part_kind = world.registry.known.part;
    const auto transform_kind = world.registry.known.transform;
    if (!part_kind || !transform_kind) return layout;
    const std::array<world::KindIndex, 2> kinds{*part_kind, *transform_kind};
    std::vector<ScriptId> ids = world::query_ids(world, kinds);
    std::sort(ids.begin(), ids.end());
    float lo_x = std::numeric_limits<float>::infinity(), lo_z = lo_x;
    float hi_x = -lo_x, hi_z = -lo_x;
    for (ScriptId id : ids) {
        auto footprint = part_footprint(world, id);
        if (!footprint) continue;
        for (const auto& [px, pz] : footprint->corners) {
            if (!std::isnan(px)) lo_x = std::min(lo_x, px), hi_x = std::max(hi_x, px);
            if (!std::isnan(pz)) lo_z = std::min(lo_z, pz), hi_z = std::max(hi_z, pz);
        }
        layout.footprints.push_back(*footprint);
    }
    float extent = 0;
    if (lo_x <= hi_x && lo_z <= hi_z) {
        layout.centre = {(lo_x + hi_x) / 2, (lo_z + hi_z) / 2};
        extent = std::max(hi_x - lo_x, hi_z - lo_z);
    }
    const NavigationContext* c = navigation_context(world);
    const double map_size = c ? c->settings.map_size : 0.0;
    const float minimap = map_size > 0 ? static_cast<float>(map_size) : extent / 2;
    layout.minimap_metres = std::clamp(minimap, 40.0f, 400.0f);
    layout.full_map_metres = std::clamp(1.1f * extent, 20.0f, 4000.0f);
    return layout;
}

}  // namespace morva::blocks
