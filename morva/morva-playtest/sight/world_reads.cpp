#include "morva/morva-playtest/sight/world_reads.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/characters/move.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/world.h"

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

namespace {

// The unit vector along `v`; none for a zero or non-finite one.
std::optional<Vec3> unit_of(Vec3 v) {
    const float length = rotation::length(v);
    if (!std::isfinite(length) || !(length > 0.0f)) return std::nullopt;
    return Vec3{v.x / length, v.y / length, v.z / length};
}

// What a bot's casts meet: every entity's body but the bot's own, and the fixed scenery that
// no entity owns (a kit's floors and walls, such as a tile map's), which the world's queries
// leave out but which the bot stands on and walks into all the same. A bot that passes through
// the other characters does not see their bodies either: standing in one (a colonist that came
// in where its owner stood) would put a wall at no distance all around and take the ground
// from under the bot.
bool seen_by(const world::World& world, ScriptId bot, bool pass_characters,
             physics::BodyHandle body) {
    const auto owner = world.body_index.find(body);
    if (owner == world.body_index.end()) return true;
    if (owner->second == bot) return false;
    return !(pass_characters && world::is_character_body(world, body));
}

// A hit as sight keeps it: scenery is the hit of no entity (0).
world::RaycastHit sight_hit(const world::World& world, const physics::RayHit& hit) {
    const auto owner = world.body_index.find(hit.body);
    const ScriptId entity = owner == world.body_index.end() ? 0 : owner->second;
    return world::RaycastHit{entity, hit.point, hit.normal, hit.distance};
}

// One cast of a ray (no shape) or of a shape, as the world's queries check their arguments.
std::optional<world::RaycastHit> sight_cast(const world::World& world, ScriptId bot,
                                            bool pass_characters, const physics::ShapeDesc* shape,
                                            Vec3 from, Vec3 direction, float length) {
    const auto unit = unit_of(direction);
    if (!world.physics || !unit || !rotation::finite(from) || !(length >= 0.0f))
        return std::nullopt;
    const float reach = std::min(length, world::query_reach_limit);
    const auto seen = [&](physics::BodyHandle body) {
        return seen_by(world, bot, pass_characters, body);
    };
    const auto hit = shape ? world.physics->cast_shape(*shape, from, *unit, reach, seen)
                           : world.physics->cast_ray_filtered(from, *unit, reach, seen);
    if (!hit) return std::nullopt;
    return sight_hit(world, *hit);
}

}  // namespace

std::optional<world::RaycastHit> BotCaster::ray(Vec3 from, Vec3 direction, float length) const {
    if (counts) ++counts->rays;
    return sight_cast(world, bot, pass_characters, nullptr, from, direction, length);
}

std::optional<world::RaycastHit> BotCaster::sphere(Vec3 from, Vec3 direction, float length) const {
    if (counts) ++counts->sphere_casts;
    const physics::ShapeDesc ball = physics::BallShape{0.35f};
    return sight_cast(world, bot, pass_characters, &ball, from, direction, length);
}

std::optional<Vec3> BotCaster::walkable_below(Vec3 from, float length) const {
    const auto hit = ray(from, Vec3{0.0f, -1.0f, 0.0f}, length);
    if (!hit || !(hit->distance > 0.0f) || !(hit->normal.y >= 0.7f)) return std::nullopt;
    return hit->position;
}

}  // namespace morva::playtest
