/*
 * Launches projectile entities and carries each one forward a tick at a time. A projectile's whole
 * state is its components: the transform holds the place, the record holds weapon name, owner,
 * velocity and the metres left. Each tick tests the coming stretch for parts, then for targets
 * short of the part, and the projectile either moves on or strikes and is destroyed. A strike's
 * direct and splash hits go into one sum, written as a single hit confirm. The target pool is read
 * at most once a step and shared by its projectiles.
 */
#include "morva/morva-blocks/blocks/weapons/live/projectiles.h"

#include <cmath>

#include "morva/morva-blocks/blocks/weapons/live/hit_tests.h"
#include "morva/morva-blocks/blocks/weapons/live/weapon_state.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/registry/kind_pools.h"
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
    // Players are kept out of the sight test, so one player does not shelter another from the
    // blast.
    world::QueryFilter parts_only;
    parts_only.players = false;
    // The sight line starts 5 cm back along the flight, since a start on the struck surface itself
    // could count that surface as an obstacle.
    const Vec3 from = point_along(point, direction, -0.05f);
    for (const TargetPool::Candidate* c : hittable(world, pool, owner)) {
        const ScriptId id = c->id;
        if (direct && id == *direct) continue;
        const auto at = world::position_of(world, id);
        if (!at) continue;
        const float s = c->scale;
        // The position sits 0.9 above the feet, and the body box is 1.4 × scale high, so its
        // centre is 0.7 × scale above them. At y 0.9 and scale 1 the centre is 0.7; at scale 2 it
        // is 1.4.
        const Vec3 centre{at->x, at->y - 0.9f + 0.7f * s, at->z};
        // Distance is taken to the surface of the body box, axis by axis, and is 0 on an axis
        // where the point lies within the box. A large target is thus reached sooner than its
        // centre would suggest.
        const float dx = std::max(std::fabs(point.x - at->x) - 0.4f * s, 0.0f);
        const float dy = std::max(std::fabs(point.y - centre.y) - 0.7f * s, 0.0f);
        const float dz = std::max(std::fabs(point.z - at->z) - 0.4f * s, 0.0f);
        const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (distance > def.radius) continue;
        if (!world::line_of_sight(world, from, centre, parts_only)) continue;
        // Damage falls in a straight line from full at the box to half at the radius: 40 damage
        // with radius 4 gives 30 at 2 m and 20 at 4 m. The caller ensures a radius above 0, so the
        // division holds.
        const double damage = def.damage * (1 - 0.5 * distance / def.radius);
        sum.add(apply_weapon_hit(world, owner, id, def.name, damage, false, point));
    }
    // Sent after the hits, and also when the blast reached nobody.
    world::emit_event(world, &WeaponsContext::exploded, WeaponExploded{owner, def.name, point});
}

// The projectiles of one step; only the step uses it.
struct ProjectileScratch {
    std::vector<ScriptId> ids;
};

// One projectile's tick.
void step_one(world::World& world, ScriptId id, world::KindIndex kind,
              std::optional<TargetPool>& pool) {
    const ValueList* values = world::component_values(world, id, kind);
    const auto position = world::position_of(world, id);
    if (!values || !position) {
        destroy(world, id);
        return;
    }
    // The weapon is looked up by name every tick, so damage and radius come from the definition at
    // the strike, while speed and range were fixed at launch.
    const auto def = weapon_by_name(world, field_of(*values, &ProjectileRecord::weapon));
    if (!def) {
        destroy(world, id);
        return;
    }
    const ScriptId owner = field_of(*values, &ProjectileRecord::owner).value_or(0);
    const Vec3 velocity = field_of(*values, &ProjectileRecord::velocity);
    const double left = field_of(*values, &ProjectileRecord::left);
    const float speed =
        std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
    // One test covers the bad speeds: 0 gives an infinite inverse, an infinite speed gives 0, and
    // NaN fails both conditions.
    const float inverse = 1.0f / speed;
    if (!std::isfinite(inverse) || !(inverse > 0)) {
        destroy(world, id);
        return;
    }
    float step = speed / static_cast<float>(world.tick_hz == 0 ? 1 : world.tick_hz);
    // The last stretch is cut to the range that remains, so a projectile cannot strike beyond its
    // range.
    if (!std::isnan(left)) step = std::min(step, static_cast<float>(left));
    if (!(step > 0)) {
        destroy(world, id);
        return;
    }
    const Vec3 direction{velocity.x * inverse, velocity.y * inverse, velocity.z * inverse};
    // Parts come first because their distance then limits the hitbox test: a target behind the
    // part is out of reach. Without a part this is the full step.
    const auto [part, part_distance] = wall_hit(world, owner, *position, direction, step);
    if (!pool) pool = target_pool(world);
    std::vector<TargetSample> samples;
    // Asked anew for each projectile, since an earlier one in the same step may have killed a
    // target.
    for (const TargetPool::Candidate* c : hittable(world, *pool, owner)) {
        const auto at = world::position_of(world, c->id);
        if (at) samples.push_back({c->id, {at->x, at->y, at->z}, c->scale});
    }
    const auto hit = nearest_hitbox(*position, direction, part_distance, samples, 0);
    if (!hit && !part) {
        const Vec3 next = point_along(*position, direction, step);
        // Whatever was flown is taken off the range; at 0 the projectile vanishes below without an
        // event or a splash.
        const double rest = left - step;
        if (const WeaponsContext* c = weapons_context(world); c && c->transform) {
            (void)world::apply_world_op(
                world, world::op::SetField{id, *c->transform,
                                           static_cast<std::uint16_t>(c->transform_position),
                                           Value::vec3(next)});
        }
        static const auto left_at = static_cast<std::uint16_t>(
            *ProjectileRecord::table().position_of(&ProjectileRecord::left));
        (void)world::apply_world_op(world,
                                    world::op::SetField{id, kind, left_at, Value::number(rest)});
        if (rest <= 0) destroy(world, id);
        return;
    }
    HitSum sum;
    Vec3 point;
    std::optional<ScriptId> direct;
    if (hit) {
        point = point_along(*position, direction, hit->distance);
        // The struck target takes the direct damage alone; the splash skips it.
        direct = hit->target;
        const double damage = def->damage * (hit->headshot ? def->headshot : 1.0);
        sum.add(
            apply_weapon_hit(world, owner, hit->target, def->name, damage, hit->headshot, point));
    } else {
        point = point_along(*position, direction, part_distance);
        emit_hit_part(world, owner, *part, def->name, point);
    }
    if (def->radius > 0) splash(world, *pool, owner, *def, point, direction, direct, sum);
    // The damage stands even when the owner is gone; just the confirm is dropped then.
    if (sum.sum && world::entity_exists(world, owner)) write_hit_confirm(world, owner, *sum.sum);
    destroy(world, id);
}

}  // namespace

void spawn_projectile(world::World& world, ScriptId owner, const WeaponDef& def, Vec3 origin,
                      Vec3 direction) {
    const auto transform = world::kind_of(world, &WeaponsContext::transform);
    const auto projectile = world::kind_of(world, &WeaponsContext::projectile);
    if (!transform || !projectile) return;
    // A direction that yields no rotation leaves the default one, which affects the look and not
    // the flight.
    const auto look = rotation::rotation_look_at({0, 0, 0}, direction);
    const schema::Quat turn = look ? *look : schema::Quat{};
    const float speed = static_cast<float>(def.speed);
    world::op::Spawn spawn;
    spawn.components.emplace_back(
        *transform, ValueList{Value::vec3(origin), Value::number(rotation::rotation_yaw(turn)),
                              Value::rotation(turn)});
    // The velocity is the direction times the speed, so the direction must have length 1 for the
    // weapon's speed to hold. The range goes in as the distance left to fly.
    spawn.components.emplace_back(
        *projectile, record_values(ProjectileRecord{
                         def.name,
                         owner,
                         {direction.x * speed, direction.y * speed, direction.z * speed},
                         def.range}));
    (void)world::apply_world_op(world, std::move(spawn));
}

void projectiles_step(world::World& world) {
    const auto kind = world::kind_of(world, &WeaponsContext::projectile);
    if (!kind) return;
    // Teams, scales and who is in play do not change by hits: one read serves the step.
    std::optional<TargetPool> pool;
    // The ids are kept first because the steps destroy projectiles (a world resource, so that a
    // steady tick allocates nothing).
    std::vector<ScriptId>& ids = world.store.resource_or_insert<ProjectileScratch>().ids;
    // Clearing keeps the vector's room for the next tick.
    ids.clear();
    for (const auto& holder : world::holders_ascending(world, *kind)) {
        if (world::component_values(world, holder.first, *kind)) ids.push_back(holder.first);
    }
    for (ScriptId id : ids) {
        if (world::entity_exists(world, id)) step_one(world, id, *kind, pool);
    }
}

}  // namespace morva::blocks::weapons
