#include "morva/morva-world/scene/parts_builder.h"

#include <cmath>

#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/blocks/engine_work.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/vehicles/vehicle_hooks.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/queries/part_body.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace morva::world::scene {

namespace {

using physics::ShapeDesc;

/// Exactly equal numbers; a NaN on either side differs.
bool same(float a, float b) { return a == b; }
bool same(Vec3 a, Vec3 b) { return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z); }
bool same(schema::Quat a, schema::Quat b) {
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z) && same(a.w, b.w);
}

bool close(float a, float b) { return std::fabs(a - b) <= 1e-6f; }

Box box_of(const physics::Bounds& bounds) { return Box{bounds.min, bounds.max}; }

/// Whether the entity may have no part body at all (water, a swim volume, a switched-off
/// folder, no solid `Part`).
bool bodiless(const World& world, ecs::Entity entity) {
    if (world.store.has<Water>(entity) || world.store.has<Disabled>(entity)) return true;
    if (const MoveModifier* modifier = world.store.get<MoveModifier>(entity)) {
        if (modifier->swim) return true;
    }
    const Part* part = world.store.get<Part>(entity);
    return part == nullptr || !part->collide;
}

/// Registers the pieces of the part's stock model as one compound, once per model and size.
void fit_stock_compound(World& world, ScriptId id, const Part& part) {
    const auto model_ref = part_model_of(world, id);
    if (!model_ref || !world.physics) return;
    const Vec3 size{std::fabs(part.size.x), std::fabs(part.size.y), std::fabs(part.size.z)};
    if (fitted_shape_cached(world, model_ref->name, size)) return;
    const StockModel* model = stock_model_by_id(stock_library(world), model_ref->name);
    if (model == nullptr) return;
    // Fitting a stock model's pieces is the engine's work, even inside a script's spawn.
    static constexpr char fitting_work = 0;
    const EngineWork work(world, &fitting_work);
    StockCollider collider = fit_collider_to_size(*model, size);
    if (auto* pieces = std::get_if<PiecesCollider>(&collider)) {
        record_fitted_shape(world, model_ref->name, size,
                            world.physics->add_compound(pieces->pieces));
    }
}

ShapeDesc physics_shape(const QueryShape& shape) {
    if (const auto* box = std::get_if<physics::BoxShape>(&shape)) return *box;
// A GCC 12 false positive in std::variant: copying a ball shape reads the union's unused bytes.
// (Clang has no such warning, and would warn of the unknown name.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    if (const auto* ball = std::get_if<physics::BallShape>(&shape)) return *ball;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    if (const auto* cylinder = std::get_if<physics::CylinderShape>(&shape)) return *cylinder;
    const auto& compound = std::get<CompoundQuery>(shape);
    return physics::CompoundShape{compound.fitted, compound.grow};
}

}  // namespace

void place_character(World& world, ScriptId id) {
    const auto entity = entity_by_id(world, id);
    if (!entity) return;
    const PlayerBody* body = world.store.get<PlayerBody>(*entity);
    const Transform* transform = world.store.get<Transform>(*entity);
    if (body == nullptr || transform == nullptr) return;
    const Transform written = *transform;
    const schema::Quat upright = rotation::rotation_heading(written.rotation);
    const schema::Quat r = written.rotation;
    if (!(close(upright.x, r.x) && close(upright.y, r.y) && close(upright.z, r.z) &&
          close(upright.w, r.w))) {
        world.store.insert(*entity, Transform{written.position, upright});
    }
    // A written NaN or infinity must never reach the physics world: it is no move.
    if (!finite(written.position) || same(written.position, body->position)) return;
    // A seated player written elsewhere leaves its seat; on a mirror world the seat is the
    // server's to end, and the rider stays where its vehicle puts it.
    if (const Seat* seat = world.store.get<Seat>(*entity)) {
        if (!world.mirror) {
            leave_vehicle_seat(world, id);
        } else if (entity_by_id(world, seat->vehicle)) {
            const ScriptId vehicle = seat->vehicle;
            if (auto place = vehicle_hooks(world).place_riders) place(world, vehicle);
            return;
        }
        body = world.store.get<PlayerBody>(*entity);
        if (body == nullptr) return;
    }
    const physics::BodyHandle handle = body->body;
    if (world.physics) world.physics->set_body_pose(handle, written.position, schema::Quat{});
    PlayerBody placed;
    placed.body = handle;
    placed.position = written.position;
    world.store.insert(*entity, placed);
    refresh_grounding(world, id);
    if (world.mirror) return;
    const std::uint32_t now = world.tick;
    const WrittenAt* before = world.store.get<WrittenAt>(*entity);
    const bool fresh = before == nullptr || (before->tick != now && before->tick + 1 != now);
    world.store.insert(*entity, WrittenAt{now});
    if (fresh) touch_entity_by_script_id(world, id);
}

void build_parts(World& world, ScriptId id) {
    place_character(world, id);
    if (auto build = vehicle_hooks(world).build) build(world, id);
    const auto entity = entity_by_id(world, id);
    if (!entity) return;
    // A copy of the current body: the calls below may change the store.
    const PartBody* old_ref = world.store.get<PartBody>(*entity);
    const bool had_body = old_ref != nullptr;
    const PartBody old = had_body ? *old_ref : PartBody{};
    if (bodiless(world, *entity) || !world.physics) {
        if (had_body) remove_part_body(world, id);
        return;
    }
    const Part part = *world.store.get<Part>(*entity);
    fit_stock_compound(world, id, part);
    const QueryShape query = part_query_shape(world, id, part);
    if (std::holds_alternative<NoShape>(query)) {
        if (had_body) remove_part_body(world, id);
        return;
    }
    const ShapeDesc shape = physics_shape(query);
    Vec3 position;
    schema::Quat rotation;
    if (const Transform* transform = world.store.get<Transform>(*entity)) {
        position = transform->position;
        rotation = transform->rotation;
    }
    // A kind past dynamic is stored unchecked by generic writes; it builds as static.
    const std::uint8_t kind = part.body <= 2 ? static_cast<std::uint8_t>(part.body) : 0;
    physics::PhysicsWorld& physics = *world.physics;
    physics::BodyHandle handle = 0;
    if (had_body && old.kind == kind) {
        handle = old.body;
        const bool moved = !same(position, old.position) || !same(rotation, old.rotation);
        const bool teleport = kind != 1 || world.mirror;
        const bool same_shape = shape == old.shape;
        if (!same_shape || (moved && teleport)) {
            world.pending_moved_boxes.push_back(box_of(physics.body_bounds(handle)));
            if (!same_shape) physics.set_body_shape(handle, shape);
            if (moved) {
                if (teleport) {
                    physics.set_body_pose(handle, position, rotation);
                } else {
                    physics.set_next_pose(handle, position, rotation);
                }
            }
            world.pending_moved_boxes.push_back(box_of(physics.body_bounds(handle)));
        } else if (moved) {
            physics.set_next_pose(handle, position, rotation);
        }
    } else {
        if (had_body) {
            physics.remove_body(old.body);
            forget_body(world, old.body);
        }
        handle = physics.add_body(static_cast<physics::BodyKind>(kind), shape, position, rotation);
        for (const blocks::KitEntry& kit : world.kits) {
            if (kit.second.part_body_hook) kit.second.part_body_hook(world, handle, kind);
        }
        index_body(world, handle, id);
    }
    world.store.insert(*entity, PartBody{rotation, shape, handle, position, kind});
}

}  // namespace morva::world::scene
