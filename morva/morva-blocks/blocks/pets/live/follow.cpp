#include "morva/morva-blocks/blocks/pets/live/follow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "morva/morva-blocks/blocks/pets/live/combat.h"
#include "morva/morva-blocks/runtime/contexts/pets_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

// `desired_pet` with the kinds read once by the caller.
std::optional<PetRecord> desired_from(const world::World& world, ScriptId player,
                                      const PetCollection& collection, std::size_t index,
                                      std::span<const PetKind> kinds);

namespace {

using schema::Quat;
using schema::Vec3;

constexpr double jump_distance = 30;
constexpr float floor_lift = 1.1f;
constexpr float floor_reach = 4.0f;
constexpr float waypoint_reach = 0.5f;

Value entity_value(std::optional<ScriptId> id) { return Value::entity(id); }

PetPathCache* path_cache(world::World& world) { return world.store.resource_mut<PetPathCache>(); }

void forget_path(world::World& world, ScriptId pet) {
    if (PetPathCache* cache = path_cache(world)) cache->paths.erase(pet);
}

// A path around the obstacle by the NPC navigation, when the game has it: the floor point
// nearest the goal, then a path to it (each search counting toward the NPCs' search limit).
std::vector<Vec3> search_path(world::World& world, Vec3 from, Vec3 goal) {
    const PetsContext* c = pets_context(world);
    if (!c || !c->nearest_walkable_point || !c->find_npc_path) return {};
    const world::BlockFunctionHandle nearest = *c->nearest_walkable_point;
    const world::BlockFunctionHandle find = *c->find_npc_path;
    const Value ask[] = {Value::vec3(goal - Vec3{0, floor_lift, 0}), Value::number(floor_reach)};
    const auto floor = world::call_block_function(world, nearest, ask);
    if (!floor || !*floor || !(*floor)->as_vec3()) return {};
    const Value route[] = {Value::vec3(from), **floor, Value::boolean(true)};
    const auto path = world::call_block_function(world, find, route);
    if (!path || !*path || !(*path)->as_list()) return {};
    std::vector<Vec3> points;
    for (const Value& point : *(*path)->as_list()) {
        if (const Vec3* at = point.as_vec3()) points.push_back(*at + Vec3{0, floor_lift, 0});
    }
    return points;
}

std::vector<Vec3> path_for(world::World& world, ScriptId pet, Vec3 from, Vec3 goal) {
    if (PetPathCache* cache = path_cache(world)) {
        const auto entry = cache->paths.find(pet);
        if (entry != cache->paths.end() && world.tick - entry->second.tick < tick_rate(world)) {
            return entry->second.points;
        }
    }
    std::vector<Vec3> points = search_path(world, from, goal);
    if (!points.empty()) {
        if (!path_cache(world)) world.store.insert_resource(PetPathCache{});
        path_cache(world)->paths[pet] = {world.tick, points};
    }
    return points;
}

// The heading (rad) of the entity's rotation; 0 without a `Transform`.
float heading_of(const world::World& world, ScriptId entity) {
    const auto pose = pose_of(world, entity);
    return pose ? rotation::rotation_to_euler(pose->second).yaw : 0.0f;
}

// The owner's pets of the list, in list order.
std::vector<std::pair<ScriptId, PetRecord>> pets_of(
    const std::vector<std::pair<ScriptId, PetRecord>>& all, ScriptId owner) {
    std::vector<std::pair<ScriptId, PetRecord>> mine;
    for (const auto& entry : all) {
        if (entry.second.owner == owner) mine.push_back(entry);
    }
    return mine;
}

void sync_pets(world::World& world, ScriptId player,
               const std::vector<std::pair<ScriptId, PetRecord>>& mine,
               std::span<const PetKind> kinds) {
    const PetCollection collection = pet_collection_of(world, player).value_or(PetCollection{});
    for (const auto& [entity, current] : mine) {
        const auto at =
            std::find(collection.equipped.begin(), collection.equipped.end(), current.id);
        std::optional<PetRecord> want;
        if (at != collection.equipped.end()) {
            want = desired_from(world, player, collection,
                                static_cast<std::size_t>(at - collection.equipped.begin()), kinds);
        }
        if (!want) {
            (void)world::apply_world_op(world, world::op::Destroy{entity});
            continue;
        }
        want->target = current.target;
        want->target_at = current.target_at;
        want->attack_at = current.attack_at;
        if (*want != current) write_pet(world, entity, *want);
    }
    const auto transform = world::kind_of(world, &PetsContext::transform);
    const auto pet_kind = world::kind_of(world, &PetsContext::pet);
    if (!transform || !pet_kind) return;
    std::optional<Vec3> at;
    for (std::size_t i = 0; i < collection.equipped.size(); ++i) {
        const std::int64_t id = collection.equipped[i];
        const bool present = std::any_of(mine.begin(), mine.end(),
                                         [&](const auto& entry) { return entry.second.id == id; });
        if (present) continue;
        const auto want = desired_from(world, player, collection, i, kinds);
        if (!want) continue;
        if (!at) at = pose_of(world, player).value_or(std::pair<Vec3, Quat>{}).first;
        world::op::Spawn spawn;
        spawn.components.emplace_back(
            *transform, ValueList{Value::vec3(*at), Value::number(0), Value::rotation(0, 0, 0, 1)});
        const auto made = world::apply_world_op(world, std::move(spawn));
        if (made && *made) write_pet(world, **made, *want);
    }
}

void follow_step(world::World& world, const PetsSettings& settings,
                 const std::vector<std::pair<ScriptId, PetRecord>>& pets) {
    if (!settings.follow) return;
    const double dt = 1.0 / tick_rate(world);
    // Each owner's pose is read once.
    std::map<ScriptId, std::optional<std::pair<Vec3, Quat>>> owners;
    for (const auto& [entity, pet] : pets) {
        if (pet.target || !pet.owner) continue;
        auto known = owners.find(*pet.owner);
        if (known == owners.end())
            known = owners.emplace(*pet.owner, pose_of(world, *pet.owner)).first;
        const auto& owner = known->second;
        if (!owner) continue;
        const Vec3 goal =
            follow_goal(owner->first, owner->second, pet.slot, settings.follow_distance);
        const auto own = world::position_of(world, entity);
        if (!own) continue;
        move_pet_toward(world, entity, *own, goal, dt);
    }
}

}  // namespace

PetRecord read_pet_values(std::span<const Value> values) {
    PetRecord pet;
    pet.id = int_of(item_at(values, 0), 0);
    pet.kind = text_of(item_at(values, 1));
    pet.owner = entity_at(values, 2);
    pet.model = text_of(item_at(values, 3));
    pet.rarity = int_of(item_at(values, 4), 0);
    pet.level = std::max<std::int64_t>(int_of(item_at(values, 5), 1), 1);
    pet.shiny = bool_of(item_at(values, 6));
    pet.slot = int_of(item_at(values, 7), 0);
    pet.target = entity_at(values, 8);
    pet.target_at = float_of(item_at(values, 9), 0);
    pet.attack_at = float_of(item_at(values, 10), 0);
    return pet;
}

std::optional<PetRecord> read_pet(const world::World& world, ScriptId entity) {
    const auto kind = world::kind_of(world, &PetsContext::pet);
    if (!kind) return std::nullopt;
    const ValueList* values = world::component_values(world, entity, *kind);
    if (!values) return std::nullopt;
    return read_pet_values(*values);
}

void write_pet(world::World& world, ScriptId entity, const PetRecord& pet) {
    const auto kind = world::kind_of(world, &PetsContext::pet);
    if (!kind) return;
    ValueList values{
        Value::integer(pet.id),       Value::string(pet.kind),     entity_value(pet.owner),
        Value::string(pet.model),     Value::integer(pet.rarity),  Value::integer(pet.level),
        Value::boolean(pet.shiny),    Value::integer(pet.slot),    entity_value(pet.target),
        Value::number(pet.target_at), Value::number(pet.attack_at)};
    (void)world::apply_world_op(world, world::op::SetComponent{entity, *kind, std::move(values)});
}

std::vector<std::pair<ScriptId, PetRecord>> pet_entities(const world::World& world) {
    std::vector<std::pair<ScriptId, PetRecord>> out;
    const auto kind = world::kind_of(world, &PetsContext::pet);
    if (!kind) return out;
    const world::KindIndex kinds[] = {*kind};
    for (const ScriptId id : world::query_ids(world, kinds)) {
        if (const ValueList* values = world::component_values(world, id, *kind)) {
            out.emplace_back(id, read_pet_values(*values));
        }
    }
    return out;
}

std::optional<PetRecord> desired_pet(const world::World& world, ScriptId player,
                                     const PetCollection& collection, std::size_t index) {
    const std::vector<PetKind> kinds = pet_kinds(world);
    return desired_from(world, player, collection, index, kinds);
}

std::optional<PetRecord> desired_from(const world::World& world, ScriptId player,
                                      const PetCollection& collection, std::size_t index,
                                      std::span<const PetKind> kinds) {
    if (index >= collection.equipped.size()) return std::nullopt;
    if (world::is_spectator(world, player)) return std::nullopt;
    if (const auto phase = world::phase_kind(world);
        phase && world::has_component(world, player, *phase)) {
        return std::nullopt;
    }
    const std::int64_t id = collection.equipped[index];
    const auto owned = std::find_if(collection.pets.begin(), collection.pets.end(),
                                    [&](const OwnedPet& p) { return p.id == id; });
    if (owned == collection.pets.end()) return std::nullopt;
    const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                   [&](const PetKind& k) { return k.id == owned->kind; });
    const bool found = kind != kinds.end();
    PetRecord pet;
    pet.id = owned->id;
    pet.kind = owned->kind;
    pet.owner = player;
    pet.model = found ? kind->model : "cat";
    pet.rarity = found ? kind->rarity : 0;
    pet.level = owned->level;
    pet.shiny = owned->shiny;
    pet.slot = static_cast<std::int64_t>(index);
    return pet;
}

void sync_player_pets(world::World& world, ScriptId player) {
    sync_pets(world, player, pets_of(pet_entities(world), player), pet_kinds(world));
}

std::optional<std::pair<Vec3, Quat>> pose_of(const world::World& world, ScriptId entity) {
    if (!world::kind_of(world, &PetsContext::transform)) return std::nullopt;
    // The engine's Transform, read in place: its rotation, or the turn by its heading when the
    // rotation is no usable one.
    const auto stored = world::entity_by_id(world, entity);
    const world::Transform* t = stored ? world.store.get<world::Transform>(*stored) : nullptr;
    if (!t) return std::nullopt;
    const Quat q = t->rotation;
    if (const auto usable = rotation::rotation_from_quaternion(q.x, q.y, q.z, q.w)) {
        return std::pair{t->position, *usable};
    }
    return std::pair{t->position, rotation::heading_rotation(rotation::rotation_yaw(q))};
}

void set_pet_pose(world::World& world, ScriptId entity, Vec3 position, Quat rotation) {
    const auto kind = world::kind_of(world, &PetsContext::transform);
    if (!kind) return;
    const float heading = rotation::rotation_to_euler(rotation).yaw;
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z) ||
        !std::isfinite(heading)) {
        return;
    }
    ValueList values{Value::vec3(position), Value::number(heading),
                     Value::rotation(0, std::sin(heading / 2), 0, std::cos(heading / 2))};
    // A pet has no body and no part: its pose is written straight, without the edit checks and
    // part rebuild of a world op (the values above always fit the kind).
    world::set_component(world, entity, *kind, std::move(values));
}

void move_pet_toward(world::World& world, ScriptId pet, Vec3 p, Vec3 g, double dt) {
    const double d = length(g - p);
    if (d > jump_distance) {
        set_pet_pose(world, pet, g, Quat{});
        return;
    }
    Vec3 waypoint = g;
    const world::QueryFilter filter{.players = false};
    if (world::line_of_sight(world, p, g, filter)) {
        forget_path(world, pet);
    } else {
        for (const Vec3& point : path_for(world, pet, p, g)) {
            if (length(point - p) > waypoint_reach) {
                waypoint = point;
                break;
            }
        }
    }
    const float l = length(waypoint - p);
    const float inverse = 1.0f / l;
    if (!std::isfinite(inverse) || inverse <= 0) return;
    const double reach = std::max(2 * d, 8.0) * dt;
    const float step = std::isnan(reach) ? l : std::min(l, static_cast<float>(reach));
    const Vec3 direction = (waypoint - p) * inverse;
    const float h = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    float heading = 0;
    if (step > 0.01f && std::isfinite(1.0f / h) && 1.0f / h > 0) {
        heading = std::atan2(-direction.x / h, -direction.z / h);
    } else {
        heading = heading_of(world, pet);
    }
    set_pet_pose(world, pet, p + direction * step, rotation::heading_rotation(heading));
}

Vec3 follow_goal(Vec3 owner, Quat rotation, std::int64_t slot, float distance) {
    Vec3 back = rotation::rotate_vector(rotation, {0, 0, 1});
    back.y = 0;
    const float len = length(back);
    back = len > 0 && std::isfinite(len) ? back * (1.0f / len) : Vec3{0, 0, 1};
    float degrees = static_cast<float>(40 * (slot / 2) + 60);
    if (slot % 2 != 0) degrees = -degrees;
    const float theta = degrees * (std::numbers::pi_v<float> / 180.0f);
    const Quat turn{0, std::sin(theta / 2), 0, std::cos(theta / 2)};
    const Vec3 direction = rotation::rotate_vector(turn, back);
    return owner + direction * distance + Vec3{0, 0.2f, 0};
}

void run_pets_follow_system(world::World& world) {
    std::vector<std::pair<ScriptId, PetRecord>> pets = pet_entities(world);
    const std::vector<ScriptId> players = world::joined_player_ids(world);
    std::vector<ScriptId> before;
    for (const auto& [entity, pet] : pets) {
        before.push_back(entity);
        const bool joined =
            pet.owner && std::binary_search(players.begin(), players.end(), *pet.owner);
        if (!joined) (void)world::apply_world_op(world, world::op::Destroy{entity});
    }
    std::erase_if(pets,
                  [&](const auto& entry) { return !world::entity_exists(world, entry.first); });
    const std::vector<PetKind> kinds = pet_kinds(world);
    for (const ScriptId player : players) sync_pets(world, player, pets_of(pets, player), kinds);
    for (const ScriptId entity : before) {
        if (!world::entity_exists(world, entity)) forget_path(world, entity);
    }
    pets = pet_entities(world);
    combat_step(world, pets);
    follow_step(world, pets_settings(world), pets);
}

}  // namespace morva::blocks
