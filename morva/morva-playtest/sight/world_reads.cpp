#include "morva/morva-playtest/sight/world_reads.h"

#include <fmt/format.h>

#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/queries/queries.h"

namespace morva::playtest {

std::optional<Vec3> position_of(const world::World& world, ScriptId id) {
    const auto kind = world.registry.known.transform;
    if (!kind) return std::nullopt;
    const auto values = world::get_component(world, id, *kind);
    if (!values || values->empty()) return std::nullopt;
    const Vec3* p = values->front().as_vec3();
    if (!p) return std::nullopt;
    return *p;
}

std::optional<std::string> team_name_of(const world::World& world, ScriptId id) {
    const auto kind = world.registry.known.team;
    if (!kind) return std::nullopt;
    const auto values = world::get_component(world, id, *kind);
    if (!values || values->empty()) return std::nullopt;
    const schema::Value& first = values->front();
    if (const std::string* text = first.as_str(); text && !text->empty()) return *text;
    if (const schema::EnumIndex* e = first.as_enum()) return fmt::format("team {}", e->index);
    return std::nullopt;
}

std::optional<world::RaycastHit> BotCaster::ray(Vec3 from, Vec3 direction, float length) const {
    if (counts) ++counts->rays;
    world::BodyFilter filter;
    filter.exclude = bot;
    return world::raycast(world, from, direction, length, filter);
}

std::optional<world::RaycastHit> BotCaster::sphere(Vec3 from, Vec3 direction, float length) const {
    if (counts) ++counts->sphere_casts;
    world::QueryFilter filter;
    filter.exclude = {bot};
    filter.max_distance = length;
    return world::shape_cast(world, world::SphereQuery{0.35f}, from, direction, filter);
}

std::optional<Vec3> BotCaster::walkable_below(Vec3 from, float length) const {
    const auto hit = ray(from, Vec3{0.0f, -1.0f, 0.0f}, length);
    if (!hit || !(hit->distance > 0.0f) || !(hit->normal.y >= 0.7f)) return std::nullopt;
    return hit->position;
}

}  // namespace morva::playtest
