#include "morva/morva-blocks/blocks/balls/live/ball_records.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "morva/morva-blocks/blocks/balls/balls_records.h"
#include "morva/morva-blocks/blocks/balls/reads/balls_context.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/scene/body_lookups.h"

namespace morva::blocks {

using schema::Quat;
using schema::Vec3;
using world::World;

namespace {

constexpr float degrees = std::numbers::pi_v<float> / 180;

const ValueList* kind_values(const World& world, ScriptId id,
                             world::KindIndex BallsContext::*kind) {
    const auto k = world::kind_of(world, kind);
    return k ? world::component_values(world, id, *k) : nullptr;
}

void add_body(const World& world, ball::ColliderSet& set, ScriptId id) {
    if (const auto body = world::scene::part_body_handle(world, id)) set.insert(body->first);
}

}  // namespace

std::optional<Vec3> part_extent(const World& world, ScriptId entity) {
    const auto entity_ref = world::entity_by_id(world, entity);
    const world::Part* part = entity_ref ? world.store.get<world::Part>(*entity_ref) : nullptr;
    if (!part) return std::nullopt;
    return Vec3{std::fabs(part->size.x), std::fabs(part->size.y), std::fabs(part->size.z)};
}

void make_kinematic(World& world, ScriptId entity) {
    const auto body = world::scene::part_body_handle(world, entity);
    if (!body || body->second == 1) return;
    const auto kind = world::kind_of(world, &BallsContext::part);
    if (kind)
        (void)world::apply_world_op(world,
                                    world::op::SetField{entity, *kind, 3, Value::enumeration(1)});
}

ball::SurfaceMaterial surface_of(const World& world, ScriptId entity) {
    const ValueList* surface = kind_values(world, entity, &BallsContext::ball_surface);
    const ValueList* bumper = kind_values(world, entity, &BallsContext::bumper);
    const BallSurfaceRecord own =
        surface ? read_record<BallSurfaceRecord>(*surface) : BallSurfaceRecord{};
    const double kick = bumper ? field_of(*bumper, &BumperRecord::kick) : 0.0;
    return {static_cast<float>(own.bounce), static_cast<float>(own.friction),
            static_cast<float>(kick)};
}

std::optional<BallRecord> build_ball_record(const World& world, ScriptId entity) {
    const ValueList* values = kind_values(world, entity, &BallsContext::ball);
    if (!values) return std::nullopt;
    const auto transform = world::transform_of(world, entity);
    if (!transform) return std::nullopt;
    BallRecord r;
    r.id = entity;
    r.body.rotation = transform->rotation;
    r.body.position = transform->position;
    const BallComponent own = read_record<BallComponent>(*values);
    r.body.velocity = own.velocity;
    r.body.spin = own.spin;
    const auto extent = part_extent(world, entity);
    r.body.radius =
        extent ? std::max(std::max({extent->x, extent->y, extent->z}) * 0.5f, 0.005f) : 0.5f;
    r.body.bounce = static_cast<float>(own.bounce);
    r.body.friction = static_cast<float>(own.friction);
    r.body.roll = static_cast<float>(own.roll);
    r.body.mass = static_cast<float>(own.mass);
    return r;
}

std::optional<FlipperRecord> build_flipper_record(const World& world, ScriptId entity,
                                                  const RestPose& rest) {
    FlipperRecord r;
    if (!build_flipper_record_into(world, entity, rest, r)) return std::nullopt;
    return r;
}

bool build_flipper_record_into(const World& world, ScriptId entity, const RestPose& rest,
                               FlipperRecord& r) {
    const ValueList* values = kind_values(world, entity, &BallsContext::flipper);
    if (!values) return false;
    const auto extent = part_extent(world, entity);
    if (!extent) return false;
    const float l = extent->x, h = extent->y, t = extent->z;
    r.id = entity;
    r.rest = rest;
    // Field by field in place, so that the action's text is copied into the record's room.
    using F = FlipperComponent;
    r.side = field_of(*values, &F::side) == 1 ? -1.0f : 1.0f;
    const float swing = static_cast<float>(field_of(*values, &F::swing)) * degrees;
    const float speed = static_cast<float>(field_of(*values, &F::speed)) * degrees;
    const bool raised = field_of(*values, &F::raised);
    const float angle = static_cast<float>(field_of(*values, &F::angle)) * degrees;
    const float tip = static_cast<float>(field_of(*values, &F::tip));
    r.action.assign(field_of(*values, &F::action));
    r.owner = field_of(*values, &F::owner);

    const float rh = std::max(t * 0.5f, 0.005f);
    const float rt = std::max(std::clamp(tip, 0.1f, 1.0f) * rh, 0.005f);
    const float d = std::max(l * 0.5f - rh, 0.0f);
    ball::FlipperBar& bar = r.bar;
    bar = ball::FlipperBar{};
    bar.length = std::max(d + std::max(l * 0.5f - rt, 0.0f), 0.01f);
    bar.hinge_radius = rh;
    bar.tip_radius = rt;
    bar.half_height = std::max(h * 0.5f, 0.005f);
    bar.hinge = rest.position + rotation::rotate_vector(rest.rotation, {-r.side * d, 0, 0});
    bar.axis = rotation::rotate_vector(rest.rotation, {0, 1, 0});
    bar.rest_direction = rotation::rotate_vector(rest.rotation, {r.side, 0, 0});
    bar.angle = r.side * angle;
    r.signed_swing = r.side * swing;
    bar.target_angle = raised ? r.signed_swing : 0;
    bar.speed = speed;
    bar.material = surface_of(world, entity);
    return true;
}

BallScene build_ball_scene(const World& world, std::span<const ScriptId> balls,
                           std::span<const ScriptId> flippers) {
    BallScene scene;
    std::vector<ScriptId> holders;
    build_ball_scene_into(world, balls, flippers, scene, holders);
    return scene;
}

void build_ball_scene_into(const World& world, std::span<const ScriptId> balls,
                           std::span<const ScriptId> flippers, BallScene& scene,
                           std::vector<ScriptId>& holders) {
    scene.triggers.clear();
    scene.ignored.clear();
    scene.surfaces.clear();
    balls_holders_into(world, &BallsContext::ball_trigger, holders);
    for (ScriptId id : holders) {
        const auto transform = world::transform_of(world, id);
        const auto extent = part_extent(world, id);
        if (!transform || !extent) continue;
        scene.triggers.push_back({id,
                                  transform->rotation,
                                  transform->position,
                                  {extent->x * 0.5f, extent->y * 0.5f, extent->z * 0.5f}});
    }
    for (ScriptId id : flippers) add_body(world, scene.ignored, id);
    for (const TriggerBox& t : scene.triggers) add_body(world, scene.ignored, t.id);
    for (ScriptId id : balls) add_body(world, scene.ignored, id);
    for (const auto kind : {&BallsContext::ball_surface, &BallsContext::bumper}) {
        balls_holders_into(world, kind, holders);
        for (ScriptId id : holders) {
            if (const auto body = world::scene::part_body_handle(world, id))
                scene.surfaces[body->first] = surface_of(world, id);
        }
    }
    const BallsContext* c = balls_context(world);
    const float gravity = c ? c->settings.gravity : balls_settings_table().defaults().gravity;
    scene.gravity = {0, -gravity, 0};
    scene.tick_length = 1.0f / static_cast<float>(std::max<std::uint32_t>(world.tick_hz, 1));
}

Quat hinge_turn(const FlipperRecord& record, float angle) {
    const Vec3 axis = record.bar.axis;
    const float l = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    const float inverse = 1 / l;
    const Vec3 n = inverse > 0 && std::isfinite(inverse)
                       ? Vec3{axis.x * inverse, axis.y * inverse, axis.z * inverse}
                       : Vec3{0, 1, 0};
    const float s = std::sin(angle / 2);
    return {n.x * s, n.y * s, n.z * s, std::cos(angle / 2)};
}

std::pair<Vec3, Quat> flipper_pose(const FlipperRecord& record, float angle) {
    const Quat r = hinge_turn(record, angle);
    const Vec3 pivot = record.bar.hinge;
    const Vec3 position = pivot + rotation::rotate_vector(r, record.rest.position - pivot);
    return {position, rotation::rotation_compose(r, record.rest.rotation)};
}

std::vector<ball::ColliderId> bodies_near_balls(const World& world,
                                                std::span<const BallRecord> balls, float dt) {
    std::vector<ball::ColliderId> near;
    std::vector<physics::BodyHandle> found;
    bodies_near_balls_into(world, balls, dt, near, found);
    return near;
}

void bodies_near_balls_into(const World& world, std::span<const BallRecord> balls, float dt,
                            std::vector<ball::ColliderId>& near,
                            std::vector<physics::BodyHandle>& found) {
    near.clear();
    if (!world.physics) return;
    for (const BallRecord& b : balls) {
        const Vec3 v = b.body.velocity;
        const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        const float reach = speed * dt + 2 * b.body.radius + 0.1f;
        world.physics->bodies_in_ball_into(b.body.position, reach, nullptr, found);
        near.insert(near.end(), found.begin(), found.end());
    }
}

ball::BallContext ball_context(const World& world, BallScene&& scene,
                               std::span<const ball::ColliderId> near) {
    ball::BallContext context;
    ball_context_into(world, scene, near, context);
    return context;
}

void ball_context_into(const World& world, const BallScene& scene,
                       std::span<const ball::ColliderId> near, ball::BallContext& context) {
    context.world = world.physics.get();
    context.ignored = scene.ignored;
    context.surfaces = scene.surfaces;
    context.masses.clear();
    context.gravity = scene.gravity;
    context.order_keys.clear();
    for (ball::ColliderId body : near) {
        if (const auto entity = world::scene::entity_of_body(world, body))
            context.order_keys[body] = *entity;
    }
}

}  // namespace morva::blocks
