#include "morva/morva-world/registry/engine_kinds.h"

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include "morva/morva-blocks/blocks/transform/transform_block.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/registry/engine_values.h"
#include "morva/morva-world/registry/kind_ops_generic.h"
#include "morva/morva-world/registry/value_read.h"
#include "morva/morva-world/vehicles/vehicle_values.h"

namespace morva::world {

namespace {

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
    auto checked = rotation::rotation_from_quaternion(q->x, q->y, q->z, q->w);
    if (!checked) return std::nullopt;
    return *checked;
}

// The engine kinds in table order, each with the builder of its operation table.
struct EngineKind {
    std::string_view name;
    blocks::KindOps (*ops)();
};

constexpr std::array<EngineKind, 24> kinds = {{
    {"Transform", transform_ops},
    {"Part", kind_ops<Part, part_values, part_from_values>},
    {"SpawnPoint", kind_ops<SpawnPoint, spawn_point_values, spawn_point_from_values>},
    {"MoveEffects", kind_ops<MoveEffects, move_effects_values, move_effects_from_values>},
    {"Player", kind_ops<Player, player_values, player_from_values>},
    {"SpeedScale", kind_ops<SpeedScale, speed_scale_values, speed_scale_from_values>},
    {"PlayerMode", kind_ops<ModeOf, mode_of_values, mode_of_from_values>},
    {"Placements", kind_ops<Placements, placements_values, placements_from_values>},
    {"Motion", kind_ops<Motion, motion_values, motion_from_values>},
    {"Climbable", kind_ops<Climbable, climbable_values, climbable_from_values>},
    {"Water", kind_ops<Water, water_values, water_from_values>},
    {"LaunchPad", kind_ops<LaunchPad, launch_pad_values, launch_pad_from_values>},
    {"MoveModifier", kind_ops<MoveModifier, move_modifier_values, move_modifier_from_values>},
    {"Pushes", kind_ops<Pushes, pushes_values, pushes_from_values>},
    {"Linger", kind_ops<Linger, linger_values, linger_from_values>},
    {"Lingering", kind_ops<Lingering, lingering_values, lingering_from_values>},
    {"Model", kind_ops<PartModel, part_model_values, part_model_from_values>},
    {"Material", kind_ops<PartMaterial, part_material_values, part_material_from_values>},
    {"Vehicle", kind_ops<Vehicle, vehicle_values, vehicle_from_values>},
    {"VehicleState", kind_ops<VehicleState, vehicle_state_values, vehicle_state_from_values>},
    {"VehicleTuning", kind_ops<VehicleTuning, vehicle_tuning_values, vehicle_tuning_from_values>},
    {"Seat", kind_ops<Seat, seat_values, seat_from_values>},
    {"VehicleSpawner",
     kind_ops<VehicleSpawner, vehicle_spawner_values, vehicle_spawner_from_values>},
    {"Garage", kind_ops<Garage, garage_values, garage_from_values>},
}};

constexpr std::array<std::string_view, 24> names = [] {
    std::array<std::string_view, 24> out;
    for (std::size_t i = 0; i < kinds.size(); ++i) out[i] = kinds[i].name;
    return out;
}();

}  // namespace

std::span<const std::string_view> engine_kind_names() { return names; }

std::optional<blocks::KindOps> engine_kind_ops(std::string_view kind) {
    for (const EngineKind& k : kinds) {
        if (k.name == kind) return k.ops();
    }
    return std::nullopt;
}

namespace {

// A Transform written from its three values (any of them missing or of the wrong kind): a
// rotation that checks wins, unless it is the held one and the yaw beside it differs, when the
// yaw turns it; with no rotation the yaw alone sets the heading.
void set_transform(World& world, ecs::Entity entity, const Value* position, const Value* yaw_value,
                   const Value* rotation_value) {
    Transform t;
    t.position = read::finite_vec3(position, Vec3{});
    float yaw = read::finite_number(yaw_value, 0.0f);
    if (auto rotation = checked_rotation(rotation_value)) {
        const Transform* current = world.store.get<Transform>(entity);
        schema::Quat held = current ? current->rotation : schema::Quat{};
        // A yaw edit arrives with the unchanged rotation beside it: then the yaw wins.
        if (*rotation == held && heading_gap(rotation::rotation_yaw(*rotation), yaw) >= 0.0001f) {
            t.rotation = rotation::rotation_with_yaw(*rotation, yaw);
        } else {
            t.rotation = *rotation;
        }
    } else {
        t.rotation = rotation::heading_rotation(yaw);
    }
    world.store.insert(entity, t);
}

// The held Transform with one field written as a script writes it; unknown fields and values
// of the wrong kind leave it as it is.
Transform transform_with(const Transform& current, std::size_t field, const Value& value) {
    Transform t = current;
    if (field == 0) {
        if (const Vec3* p = value.as_vec3()) t.position = *p;
    } else if (field == 1) {
        if (const double* yaw = value.as_float(); yaw && std::isfinite(*yaw)) {
            t.rotation = rotation::rotation_with_yaw(t.rotation, read::narrow(*yaw));
        }
    } else if (field == 2) {
        if (auto rotation = checked_rotation(&value)) t.rotation = *rotation;
    }
    return t;
}

}  // namespace

void transform_set(World& world, ScriptId id, ValueList values) {
    auto entity = generic::live_entity(world, id);
    if (!entity) return;
    set_transform(world, *entity, read::field(values, &blocks::TransformRecord::position),
                  read::field(values, &blocks::TransformRecord::yaw),
                  read::field(values, &blocks::TransformRecord::rotation));
}

std::optional<ValueList> transform_with_field(const World& world, ScriptId id, std::size_t field,
                                              Value value) {
    auto entity = generic::live_entity(world, id);
    if (!entity) return std::nullopt;
    const Transform* current = world.store.get<Transform>(*entity);
    if (!current) return std::nullopt;
    return transform_values(transform_with(*current, field, value));
}

bool transform_set_field(World& world, ScriptId id, std::size_t field, const Value& value) {
    const auto entity = generic::live_entity(world, id);
    const Transform* current = entity ? world.store.get<Transform>(*entity) : nullptr;
    if (!current) return false;
    if (field == 0) {
        // A position write keeps the held rotation as `transform_set` checks it. The yaw that
        // `transform_with_field` lists beside it is the held rotation's own, so the yaw test
        // can only turn it when the checked rotation equals the held one without being the
        // same bits (a signed zero); that case and an unchecked rotation take the long way.
        const schema::Quat held = current->rotation;
        const auto checked = rotation::rotation_from_quaternion(held.x, held.y, held.z, held.w);
        if (checked && (!(*checked == held) || std::memcmp(&*checked, &held, sizeof held) == 0)) {
            const Vec3* p = value.as_vec3();
            const Value position = Value::vec3(p ? *p : current->position);
            world.store.insert(*entity, Transform{read::finite_vec3(&position, Vec3{}), *checked});
            return true;
        }
    }
    // Every other write: the values `transform_with_field` would list, set as `transform_set`
    // sets them, held on the stack.
    const Transform t = transform_with(*current, field, value);
    const Value position = Value::vec3(t.position);
    const Value yaw = Value::number(rotation::rotation_yaw(t.rotation));
    const Value rotation = Value::rotation(t.rotation);
    set_transform(world, *entity, &position, &yaw, &rotation);
    return true;
}

EngineFieldWriter engine_field_writer(const blocks::KindOps& ops) {
    using Set = void (*)(World&, ScriptId, ValueList);
    using WithField = std::optional<ValueList> (*)(const World&, ScriptId, std::size_t, Value);
    const Set* set = ops.set.target<Set>();
    const WithField* with_field = ops.with_field.target<WithField>();
    if (set && *set == &transform_set && with_field && *with_field == &transform_with_field)
        return &transform_set_field;
    return nullptr;
}

namespace {

// An engine get and the in-place reader that gives the same values.
struct EngineReader {
    std::optional<ValueList> (*get)(const World&, ScriptId);
    ValueReader read_into;
};

template <class C, ValueList (*to_values)(const C&), void (*into)(const C&, ValueList&)>
constexpr EngineReader engine_reader() {
    return {&generic::kind_get<C, to_values>, &generic::kind_get_into<C, into>};
}

constexpr EngineReader engine_readers[] = {
    engine_reader<Transform, transform_values, transform_values_into>(),
    engine_reader<Part, part_values, part_values_into>(),
    engine_reader<Player, player_values, player_values_into>(),
    engine_reader<ModeOf, mode_of_values, mode_of_values_into>(),
    engine_reader<SpeedScale, speed_scale_values, speed_scale_values_into>(),
    engine_reader<Placements, placements_values, placements_values_into>(),
    engine_reader<Motion, motion_values, motion_values_into>(),
    engine_reader<MoveEffects, move_effects_values, move_effects_values_into>(),
};

}  // namespace

ValueReader engine_value_reader(const blocks::KindOps& ops) {
    using Get = std::optional<ValueList> (*)(const World&, ScriptId);
    const Get* get = ops.get.target<Get>();
    if (!get) return nullptr;
    for (const EngineReader& reader : engine_readers) {
        if (*get == reader.get) return reader.read_into;
    }
    return nullptr;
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
