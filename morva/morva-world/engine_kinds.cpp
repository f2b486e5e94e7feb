#include "morva/morva-world/engine_kinds.h"

#include <array>
#include <cmath>
#include <numbers>

#include "morva/morva-schema/rotation_check.h"
#include "morva/morva-world/engine_values.h"
#include "morva/morva-world/kind_ops_generic.h"
#include "morva/morva-world/rotation_yaw.h"
#include "morva/morva-world/value_read.h"
#include "morva/morva-world/vehicle_values.h"

namespace morva::world {

namespace {

constexpr std::array<std::string_view, 24> names = {
    "Transform",    "Part",         "SpawnPoint",    "MoveEffects", "Player",         "SpeedScale",
    "PlayerMode",   "Placements",   "Motion",        "Climbable",   "Water",          "LaunchPad",
    "MoveModifier", "Pushes",       "Linger",        "Lingering",   "Model",          "Material",
    "Vehicle",      "VehicleState", "VehicleTuning", "Seat",        "VehicleSpawner", "Garage",
};

using generic::kind_ops;

blocks::KindOps transform_ops() {
    return blocks::KindOps{
        &generic::kind_get<Transform, transform_values>,
        &generic::kind_has<Transform>,
        &generic::kind_ids<Transform>,
        &transform_set,
        &generic::kind_remove<Transform>,
        &transform_with_field,
    };
}

// The smallest angle between two headings (rad).
float heading_gap(float a, float b) {
    return static_cast<float>(std::abs(std::remainder(double(a) - b, 2.0 * std::numbers::pi)));
}

std::optional<schema::Quat> checked_rotation(const Value* v) {
    const schema::Quat* q = v ? v->as_rotation() : nullptr;
    if (!q) return std::nullopt;
    auto checked = schema::check_rotation(*q);
    if (!checked) return std::nullopt;
    return *checked;
}

}  // namespace

std::span<const std::string_view> engine_kind_names() { return names; }

std::optional<blocks::KindOps> engine_kind_ops(std::string_view kind) {
    if (kind == "Transform") return transform_ops();
    if (kind == "Part") return kind_ops<Part, part_values, part_from_values>();
    if (kind == "SpawnPoint") {
        return kind_ops<SpawnPoint, spawn_point_values, spawn_point_from_values>();
    }
    if (kind == "MoveEffects") {
        return kind_ops<MoveEffects, move_effects_values, move_effects_from_values>();
    }
    if (kind == "Player") return kind_ops<Player, player_values, player_from_values>();
    if (kind == "SpeedScale") {
        return kind_ops<SpeedScale, speed_scale_values, speed_scale_from_values>();
    }
    if (kind == "PlayerMode") return kind_ops<ModeOf, mode_of_values, mode_of_from_values>();
    if (kind == "Placements") {
        return kind_ops<Placements, placements_values, placements_from_values>();
    }
    if (kind == "Motion") return kind_ops<Motion, motion_values, motion_from_values>();
    if (kind == "Climbable") {
        return kind_ops<Climbable, climbable_values, climbable_from_values>();
    }
    if (kind == "Water") return kind_ops<Water, water_values, water_from_values>();
    if (kind == "LaunchPad") {
        return kind_ops<LaunchPad, launch_pad_values, launch_pad_from_values>();
    }
    if (kind == "MoveModifier") {
        return kind_ops<MoveModifier, move_modifier_values, move_modifier_from_values>();
    }
    if (kind == "Pushes") return kind_ops<Pushes, pushes_values, pushes_from_values>();
    if (kind == "Linger") return kind_ops<Linger, linger_values, linger_from_values>();
    if (kind == "Lingering") {
        return kind_ops<Lingering, lingering_values, lingering_from_values>();
    }
    if (kind == "Model") return kind_ops<PartModel, part_model_values, part_model_from_values>();
    if (kind == "Material") {
        return kind_ops<PartMaterial, part_material_values, part_material_from_values>();
    }
    if (kind == "Vehicle") return kind_ops<Vehicle, vehicle_values, vehicle_from_values>();
    if (kind == "VehicleState") {
        return kind_ops<VehicleState, vehicle_state_values, vehicle_state_from_values>();
    }
    if (kind == "VehicleTuning") {
        return kind_ops<VehicleTuning, vehicle_tuning_values, vehicle_tuning_from_values>();
    }
    if (kind == "Seat") return kind_ops<Seat, seat_values, seat_from_values>();
    if (kind == "VehicleSpawner") {
        return kind_ops<VehicleSpawner, vehicle_spawner_values, vehicle_spawner_from_values>();
    }
    if (kind == "Garage") return kind_ops<Garage, garage_values, garage_from_values>();
    return std::nullopt;
}

void transform_set(World& world, ScriptId id, ValueList values) {
    auto entity = generic::live_entity(world, id);
    if (!entity) return;
    Transform t;
    t.position = read::finite_vec3(read::at(values, 0), Vec3{});
    float yaw = read::finite_number(read::at(values, 1), 0.0f);
    if (auto rotation = checked_rotation(read::at(values, 2))) {
        const Transform* current = world.store.get<Transform>(*entity);
        schema::Quat held = current ? current->rotation : schema::Quat{};
        // A yaw edit arrives with the unchanged rotation beside it: then the yaw wins.
        if (*rotation == held && heading_gap(rotation_yaw(*rotation), yaw) >= 0.0001f) {
            t.rotation = with_yaw(*rotation, yaw);
        } else {
            t.rotation = *rotation;
        }
    } else {
        t.rotation = yaw_turn(yaw);
    }
    world.store.insert(*entity, t);
}

std::optional<ValueList> transform_with_field(const World& world, ScriptId id, std::size_t field,
                                              Value value) {
    auto entity = generic::live_entity(world, id);
    if (!entity) return std::nullopt;
    const Transform* current = world.store.get<Transform>(*entity);
    if (!current) return std::nullopt;
    Transform t = *current;
    if (field == 0) {
        if (const Vec3* p = value.as_vec3()) t.position = *p;
    } else if (field == 1) {
        if (const double* yaw = value.as_float(); yaw && std::isfinite(*yaw)) {
            t.rotation = with_yaw(t.rotation, read::narrow(*yaw));
        }
    } else if (field == 2) {
        if (auto rotation = checked_rotation(&value)) t.rotation = *rotation;
    }
    return transform_values(t);
}

std::vector<ScriptId> ids_with_motion(const World& world) {
    return generic::kind_ids<Motion>(world);
}
std::vector<ScriptId> ids_with_part_material(const World& world) {
    return generic::kind_ids<PartMaterial>(world);
}
std::vector<ScriptId> ids_with_part_model(const World& world) {
    return generic::kind_ids<PartModel>(world);
}
std::vector<ScriptId> ids_with_vehicle_spawner(const World& world) {
    return generic::kind_ids<VehicleSpawner>(world);
}
std::vector<ScriptId> ids_with_seat(const World& world) { return generic::kind_ids<Seat>(world); }
std::vector<ScriptId> ids_with_vehicle(const World& world) {
    return generic::kind_ids<Vehicle>(world);
}

}  // namespace morva::world
