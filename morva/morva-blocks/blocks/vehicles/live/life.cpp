/*
 * Carries a vehicle from spawn to removal. spawn_vehicle stores the components and then calls
 * build_vehicle, which fits the body, makes or reuses a kinematic physics body and seats the
 * riders; calling it again refreshes the same vehicle. Removal lets the riders out before the
 * entity or its body goes. The VehicleBody component, the physics body and the handle index must
 * change together, and compound shapes are cached in the world's Built resource.
 */
#include "morva/morva-blocks/blocks/vehicles/live/life.h"

#include <bit>
#include <cmath>

#include "morva/morva-blocks/blocks/vehicles/live/driving/commit.h"
#include "morva/morva-blocks/blocks/vehicles/live/queries.h"
#include "morva/morva-blocks/blocks/vehicles/live/seats/seats.h"
#include "morva/morva-blocks/blocks/vehicles/reads/vehicles_context.h"
#include "morva/morva-blocks/blocks/vehicles/vehicle_records.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/entities/destroy.h"
#include "morva/morva-world/registry/engine_kinds.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace morva::world::vehicle {

namespace {

// The body's shape: a box of the fit's half extents, or the stock model's collider as a
// compound shared by every vehicle of the same (model, offset).
physics::ShapeDesc body_shape(World& world, const BodyFit& fit) {
    const physics::ShapeDesc box =
        physics::BoxShape{{fit.half_width, fit.half_height, fit.half_length}};
    // The plain box stands in whenever the model can't supply a shape: no model, an index past the
    // end of the library, or a collider that is neither a box nor pieces.
    if (!fit.has_model) return box;
    const scene::StockLibrary& library = scene::stock_library(world);
    if (fit.model_index >= library.models.size()) return box;
    const scene::StockModel& model = library.models[fit.model_index];
    const auto* box_collider = std::get_if<scene::BoxCollider>(&model.collider);
    const auto* pieces_collider = std::get_if<scene::PiecesCollider>(&model.collider);
    if (box_collider == nullptr && pieces_collider == nullptr) return box;
    Built& built = world.store.resource_or_insert<Built>();
    // The offset is part of the key because it is baked into the piece coordinates below. Its bits
    // are compared rather than its value, so the match is exact and even a NaN would find its own
    // entry.
    const auto key =
        std::make_pair(fit.model_index, std::bit_cast<std::uint32_t>(fit.model_offset));
    if (auto found = built.compounds.find(key); found != built.compounds.end()) {
        return physics::CompoundShape{found->second, 0.0f};
    }
    std::vector<physics::CompoundPiece> pieces;
    const float lift = fit.model_offset;
    if (box_collider != nullptr) {
        const Vec3 s = box_collider->size;
        pieces.push_back(physics::BoxPiece{{0, lift, 0}, {s.x / 2, s.y / 2, s.z / 2}});
    } else {
        // Each piece is taken by value, so lifting it leaves the library's collider untouched for
        // other offsets.
        for (physics::CompoundPiece piece : pieces_collider->pieces) {
            if (auto* b = std::get_if<physics::BoxPiece>(&piece)) {
                b->centre.y += lift;
            } else if (auto* h = std::get_if<physics::HullPiece>(&piece)) {
                for (Vec3& point : h->points) point.y += lift;
            }
            pieces.push_back(std::move(piece));
        }
    }
    const std::uint32_t index = world.physics->add_compound(pieces);
    built.compounds.emplace(key, index);
    return physics::CompoundShape{index, 0.0f};
}

}  // namespace

std::int64_t max_vehicles(const World& world) {
    return blocks::vehicles_settings(world).max_vehicles;
}

std::optional<ScriptId> spawn_vehicle(World& world, std::string_view kind, Vec3 position, float yaw,
                                      std::optional<ScriptId> owner) {
    auto def = vehicle_def(world, kind);
    if (!def) return std::nullopt;
    // The limit is checked before an id is allocated, so a refused spawn uses none up. With a
    // limit of 40, the 41st vehicle is refused.
    if (static_cast<std::int64_t>(ids_with_vehicle(world).size()) >= max_vehicles(world)) {
        return std::nullopt;
    }
    if (!finite(position)) position = Vec3{};
    if (!std::isfinite(yaw)) yaw = 0.0f;
    auto id = allocate_script_id(world);
    if (!id || !spawn_with_id(world, *id)) return std::nullopt;
    const ecs::Entity entity = *entity_by_id(world, *id);
    world.store.insert(entity, Transform{position, rotation::heading_rotation(yaw)});
    VehicleState state;
    // The heading matches the yaw just written to the Transform, so build_vehicle finds the two in
    // agreement and keeps it.
    state.heading = yaw;
    state.charge = 1.0f;
    world.store.insert(entity, state);
    world.store.insert(entity, def->tuning);
    Vehicle record;
    record.kind = def->id;
    record.owner = owner;
    world.store.insert(entity, std::move(record));
    // Must follow the inserts above: build_vehicle returns without doing anything if Vehicle or
    // Transform is absent.
    build_vehicle(world, *id);
    world::emit_event(world, &blocks::VehiclesContext::spawned, blocks::VehicleSpawned{*id, owner});
    return *id;
}

void build_vehicle(World& world, ScriptId vehicle) {
    auto found = entity_by_id(world, vehicle);
    if (!found) return;
    const ecs::Entity entity = *found;
    const Vehicle* record = world.store.get<Vehicle>(entity);
    const Transform* transform = world.store.get<Transform>(entity);
    if (!record || !transform) return;
    const Transform pose = *transform;
    const auto def = vehicle_def(world, record->kind);
    // A kind that no longer has a definition still gets a body, with the built-in kart measures,
    // and is not treated as a boat.
    const BodyFit fit = def ? fit_vehicle_body(world, *def) : builtin_fit(VehicleModel::kart);
    const bool is_boat = def && def->is_boat;
    if (!world.store.has<VehicleTuning>(entity)) {
        world.store.insert(entity, def ? def->tuning : VehicleTuning{});
    }
    const VehicleState* held_state = world.store.get<VehicleState>(entity);
    VehicleState state = held_state ? *held_state : VehicleState{};
    const Quat q = vehicle_rotation(state.heading, state.pitch, state.roll);
    const Quat r = pose.rotation;
    const float dot = q.x * r.x + q.y * r.y + q.z * r.z + q.w * r.w;
    // Compares the Transform with the rotation implied by the state. The absolute value is needed
    // because q and -q are the same rotation; 0.99999 allows about 0.009 rad, or half a degree.
    // The negated test also catches NaN. On a mismatch the Transform wins and only the heading is
    // replaced, pitch and roll staying as they were; a mirror world leaves its state alone.
    if (!(std::fabs(dot) >= 0.99999f) && !world.mirror) {
        state.heading = rotation::rotation_yaw(pose.rotation);
        if (!std::isfinite(state.heading)) state.heading = 0.0f;
        world.store.insert(entity, state);
    }
    std::optional<std::uint32_t> stepped_at;
    std::optional<BodyHandle> handle;
    if (const VehicleBody* old = world.store.get<VehicleBody>(entity)) {
        // Carried over into the new VehicleBody, so a rebuild does not reset it, even when the
        // physics body is replaced.
        stepped_at = old->stepped_at;
        if (same_fit(old->fit, fit)) {
            handle = old->body;
            if (world.physics && finite(pose.position)) {
                if (world.mirror) {
                    world.physics->set_body_pose(*handle, pose.position, pose.rotation);
                } else {
                    world.physics->set_next_pose(*handle, pose.position, pose.rotation);
                }
            }
        } else {
            // handle stays empty here, which makes the block below add a new body with the new
            // shape.
            if (world.physics) world.physics->remove_body(old->body);
            forget_body(world, old->body);
        }
    }
    if (!handle) {
        // body_shape uses world.physics without checking it, so this return has to come first. No
        // VehicleBody is stored and no riders are placed on this path.
        if (!world.physics) return;
        const physics::ShapeDesc shape = body_shape(world, fit);
        const Vec3 at = finite(pose.position) ? pose.position : Vec3{};
        handle = world.physics->add_body(physics::BodyKind::kinematic, shape, at, pose.rotation);
        index_body(world, *handle, vehicle);
    }
    world.store.insert(entity, VehicleBody{stepped_at, *handle, fit, is_boat});
    place_riders(world, vehicle);
}

void despawn_vehicle(World& world, ScriptId vehicle) {
    for (const Rider& rider : vehicle_riders(world, vehicle)) exit_vehicle(world, rider.id);
    (void)destroy_entity(world, vehicle);
}

void despawn_owned_vehicles(World& world, ScriptId player) {
    // Runs before the mirror check, so the player leaves their seat in both kinds of world.
    exit_vehicle(world, player);
    if (world.mirror) return;
    // The ids are gathered first because despawning changes the set of vehicles being walked. A
    // vehicle without an owner never matches.
    std::vector<ScriptId> owned;
    for (ScriptId id : ids_with_vehicle(world)) {
        const Vehicle* v = component_of<Vehicle>(world, id);
        if (v && v->owner == player) owned.push_back(id);
    }
    for (ScriptId id : owned) despawn_vehicle(world, id);
}

void release_vehicle_body(World& world, ScriptId id) {
    // Makes a repeated call harmless: once the component has been taken below, the next call stops
    // here. Entities that aren't vehicles stop here too.
    if (!component_of<VehicleBody>(world, id)) return;
    // Riders leave while VehicleBody is still on the entity; it is taken off only afterwards.
    for (const Rider& rider : vehicle_riders(world, id)) exit_vehicle(world, rider.id);
    auto entity = entity_by_id(world, id);
    if (!entity) return;
    auto body = world.store.take<VehicleBody>(*entity);
    if (!body) return;
    if (world.physics) world.physics->remove_body(body->body);
    // The index entry is dropped even when there is no physics, so the handle can't keep leading
    // to a vehicle that is gone.
    forget_body(world, body->body);
}

}  // namespace morva::world::vehicle
