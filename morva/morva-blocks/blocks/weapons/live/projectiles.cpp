#include "morva/morva-blocks/blocks/weapons/live/projectiles.h"

#include <cmath>

#include "morva/morva-blocks/blocks/weapons/live/hit_tests.h"
#include "morva/morva-blocks/blocks/weapons/live/weapon_state.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks::weapons {

namespace {

using schema::Vec3;

void destroy(world::World& world, ScriptId id) {
    (void)world::apply_world_op(world, world::op::Destroy{id});
}

// The splash of a blast at `point`: every target near it that the blast sees, except `direct`.
void splash(world::World& world, const TargetPool& pool, ScriptId owner, const WeaponDef& def,
            Vec3 point, Vec3 direction, std::optional<ScriptId> direct, HitSum& sum) {
    world::QueryFilter parts_only;
    parts_only.players = false;
    const Vec3 from = point_along(point, direction, -0.05f);
    for (const TargetPool::Candidate* c : hittable(world, pool, owner)) {
        const ScriptId id = c->id;
        if (direct && id == *direct) continue;
        const auto at = world::position_of(world, id);
        if (!at) continue;
        const float s = c->scale;
        const Vec3 centre{at->x, at->y - 0.9f + 0.7f * s, at->z};
        const float dx = std::max(std::fabs(point.x - at->x) - 0.4f * s, 0.0f);
        const float dy = std::max(std::fabs(point.y - centre.y) - 0.7f * s, 0.0f);
        const float dz = std::max(std::fabs(point.z - at->z) - 0.4f * s, 0.0f);
        const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (distance > def.radius) continue;
        if (!world::line_of_sight(world, from, centre, parts_only)) continue;
        const double damage = def.damage * (1 - 0.5 * distance / def.radius);
        sum.add(apply_weapon_hit(world, owner, id, def.name, damage, false, point));
    }
    world::emit_event(world, &WeaponsContext::exploded,
                      {Value::entity(owner), Value::string(def.name), Value::vec3(point)});
}

// One projectile's tick.
void step_one(world::World& world, ScriptId id, world::KindIndex kind,
              std::optional<TargetPool>& pool) {
    const ValueList* values = world::component_values(world, id, kind);
    const auto position = world::position_of(world, id);
    if (!values || !position || values->size() < 2 || !(*values)[1].as_entity()) {
        destroy(world, id);
        return;
    }
    const auto def = weapon_by_name(world, text_of(item_at(*values, 0)));
    if (!def) {
        destroy(world, id);
        return;
    }
    const ScriptId owner = (*values)[1].as_entity()->id.value_or(0);
    const Vec3 velocity = values->size() > 2 ? vec3_of(item_at(*values, 2)) : Vec3{};
    const double left = values->size() > 2 ? float_of(item_at(*values, 3), 0) : 0;
    const float speed =
        std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
    const float inverse = 1.0f / speed;
    if (!std::isfinite(inverse) || !(inverse > 0)) {
        destroy(world, id);
        return;
    }
    float step = speed / static_cast<float>(world.tick_hz == 0 ? 1 : world.tick_hz);
    if (!std::isnan(left)) step = std::min(step, static_cast<float>(left));
    if (!(step > 0)) {
        destroy(world, id);
        return;
    }
    const Vec3 direction{velocity.x * inverse, velocity.y * inverse, velocity.z * inverse};
    const auto [part, part_distance] = wall_hit(world, owner, *position, direction, step);
    if (!pool) pool = target_pool(world);
    std::vector<TargetSample> samples;
    for (const TargetPool::Candidate* c : hittable(world, *pool, owner)) {
        const auto at = world::position_of(world, c->id);
        if (at) samples.push_back({c->id, {at->x, at->y, at->z}, c->scale});
    }
    const auto hit = nearest_hitbox(*position, direction, part_distance, samples, 0);
    if (!hit && !part) {
        const Vec3 next = point_along(*position, direction, step);
        const double rest = left - step;
        if (const auto transform = world::kind_of(world, &WeaponsContext::transform)) {
            (void)world::apply_world_op(world,
                                        world::op::SetField{id, *transform, 0, Value::vec3(next)});
        }
        (void)world::apply_world_op(world, world::op::SetField{id, kind, 3, Value::number(rest)});
        if (rest <= 0) destroy(world, id);
        return;
    }
    HitSum sum;
    Vec3 point;
    std::optional<ScriptId> direct;
    if (hit) {
        point = point_along(*position, direction, hit->distance);
        direct = hit->target;
        const double damage = def->damage * (hit->headshot ? def->headshot : 1.0);
        sum.add(
            apply_weapon_hit(world, owner, hit->target, def->name, damage, hit->headshot, point));
    } else {
        point = point_along(*position, direction, part_distance);
        emit_hit_part(world, owner, *part, def->name, point);
    }
    if (def->radius > 0) splash(world, *pool, owner, *def, point, direction, direct, sum);
    if (sum.sum && world::entity_exists(world, owner)) write_hit_confirm(world, owner, *sum.sum);
    destroy(world, id);
}

}  // namespace

void spawn_projectile(world::World& world, ScriptId owner, const WeaponDef& def, Vec3 origin,
                      Vec3 direction) {
    const auto transform = world::kind_of(world, &WeaponsContext::transform);
    const auto projectile = world::kind_of(world, &WeaponsContext::projectile);
    if (!transform || !projectile) return;
    const auto look = rotation::rotation_look_at({0, 0, 0}, direction);
    const schema::Quat turn = look ? *look : schema::Quat{};
    const float speed = static_cast<float>(def.speed);
    world::op::Spawn spawn;
    spawn.components.emplace_back(
        *transform, ValueList{Value::vec3(origin), Value::number(rotation::rotation_yaw(turn)),
                              Value::rotation(turn)});
    spawn.components.emplace_back(
        *projectile,
        ValueList{Value::string(def.name), Value::entity(owner),
                  Value::vec3(direction.x * speed, direction.y * speed, direction.z * speed),
                  Value::number(std::clamp(def.range, 0.0, 500.0))});
    (void)world::apply_world_op(world, std::move(spawn));
}

void projectiles_step(world::World& world) {
    const auto kind = world::kind_of(world, &WeaponsContext::projectile);
    if (!kind) return;
    // Teams, scales and who is in play do not change by hits: one read serves the step.
    std::optional<TargetPool> pool;
    for (ScriptId id : world::query_ids(world, std::span(&*kind, 1))) {
        if (world::entity_exists(world, id)) step_one(world, id, *kind, pool);
    }
}

}  // namespace morva::blocks::weapons
