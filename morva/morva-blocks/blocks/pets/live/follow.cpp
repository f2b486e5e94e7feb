#include "morva/morva-blocks/blocks/pets/live/follow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "lib/base/assert.h"
#include "morva/morva-blocks/blocks/pets/live/combat.h"
#include "morva/morva-blocks/blocks/pets/reads/pets_context.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

using schema::Quat;
using schema::Vec3;
using Pose = std::pair<Vec3, Quat>;

constexpr double jump_distance = 30;
constexpr float floor_lift = 1.1f;
constexpr float floor_reach = 4.0f;
constexpr float waypoint_reach = 0.5f;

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

// The pet's path, from the cache while it is younger than a second; valid until the cache
// next changes.
std::span<const Vec3> path_for(world::World& world, ScriptId pet, Vec3 from, Vec3 goal) {
    if (PetPathCache* cache = path_cache(world)) {
        const auto entry = cache->paths.find(pet);
        if (entry != cache->paths.end() && world.tick - entry->second.tick < tick_rate(world)) {
            return entry->second.points;
        }
    }
    std::vector<Vec3> points = search_path(world, from, goal);
    if (points.empty()) return {};
    if (!path_cache(world)) world.store.insert_resource(PetPathCache{});
    PetPathCache::Entry& entry = path_cache(world)->paths[pet];
    entry = {world.tick, std::move(points)};
    return entry.points;
}

// The heading (rad) of the entity's rotation; 0 without a `Transform`.
float heading_of(const world::World& world, ScriptId entity) {
    const auto pose = pose_of(world, entity);
    return pose ? rotation::rotation_to_euler(pose->second).yaw : 0.0f;
}

// What the pet at one index of the equipped list should be, read where the collection is held:
// the texts view the collection and the kinds' rows.
struct DesiredPet {
    std::int64_t id = 0;
    std::string_view kind;
    std::string_view model;
    std::int64_t rarity = 0;
    std::int64_t level = 1;
    bool shiny = false;
    std::int64_t slot = 0;
};

// The desired pet at `index` of the collection's equipped list; none while the player
// spectates or is in a place of its own, or past the list, or for an id the player does not own.
std::optional<DesiredPet> desired_at(const world::World& world, ScriptId player,
                                     std::span<const Value> collection, std::size_t index,
                                     std::span<const PetKind> kinds) {
    using R = PetCollectionRecord;
    const std::span<const Value> equipped = field_of(collection, &R::equipped);
    if (index >= equipped.size() || !equipped[index].as_int()) return std::nullopt;
    if (world::is_spectator(world, player)) return std::nullopt;
    if (const auto phase = world::phase_kind(world);
        phase && world::has_component(world, player, *phase)) {
        return std::nullopt;
    }
    const std::int64_t id = *equipped[index].as_int();
    const std::span<const Value> ids = field_of(collection, &R::ids);
    const auto owned = std::find_if(
        ids.begin(), ids.end(), [&](const Value& v) { return v.as_int() && *v.as_int() == id; });
    if (owned == ids.end()) return std::nullopt;
    const auto at = static_cast<std::size_t>(owned - ids.begin());
    auto item = [&](std::span<const Value> list) -> const Value* {
        return at < list.size() ? &list[at] : nullptr;
    };
    DesiredPet pet;
    pet.id = id;
    const Value* kind = item(field_of(collection, &R::kinds));
    if (kind && kind->as_str()) pet.kind = *kind->as_str();
    const Value* level = item(field_of(collection, &R::levels));
    pet.level = level && level->as_int() ? std::max<std::int64_t>(*level->as_int(), 1) : 1;
    const Value* shiny = item(field_of(collection, &R::shinies));
    pet.shiny = shiny && shiny->as_bool() && *shiny->as_bool();
    const auto row = std::find_if(kinds.begin(), kinds.end(),
                                  [&](const PetKind& k) { return k.id == pet.kind; });
    pet.model = row != kinds.end() ? std::string_view(row->model) : std::string_view("cat");
    pet.rarity = row != kinds.end() ? row->rarity : 0;
    pet.slot = static_cast<std::int64_t>(index);
    return pet;
}

// Whether the pet's held values already are the desired pet of that owner.
bool held_as_desired(std::span<const Value> held, const DesiredPet& want, ScriptId owner) {
    using R = PetRecord;
    return field_of(held, &R::id) == want.id && field_of(held, &R::kind) == want.kind &&
           field_of(held, &R::owner) == owner && field_of(held, &R::model) == want.model &&
           field_of(held, &R::rarity) == want.rarity && field_of(held, &R::level) == want.level &&
           field_of(held, &R::shiny) == want.shiny && field_of(held, &R::slot) == want.slot;
}

// The record of a desired pet, keeping the fight of the one it replaces.
PetRecord desired_record(const DesiredPet& want, ScriptId owner, const PetRecord& fight) {
    PetRecord pet;
    pet.id = want.id;
    pet.kind = std::string(want.kind);
    pet.owner = owner;
    pet.model = std::string(want.model);
    pet.rarity = want.rarity;
    pet.level = want.level;
    pet.shiny = want.shiny;
    pet.slot = want.slot;
    pet.target = fight.target;
    pet.target_at = fight.target_at;
    pet.attack_at = fight.attack_at;
    return pet;
}

// Matches the player's pet entities (`mine`) to the equipped pets: rewrites a pet whose held
// values differ, destroys one no longer wanted and spawns the missing ones.
void sync_pets(world::World& world, ScriptId player, std::span<const ScriptId> mine,
               std::span<const PetKind> kinds) {
    const PetsContext* c = pets_context(world);
    if (!c) return;
    static const ValueList empty_collection = record_values(PetCollectionRecord{});
    auto collection = [&]() -> std::span<const Value> {
        const ValueList* held = world::component_values(world, player, c->collection);
        return held ? std::span<const Value>(*held) : std::span<const Value>(empty_collection);
    };
    auto equipped_index = [&](std::int64_t id) -> std::optional<std::size_t> {
        const std::span<const Value> equipped =
            field_of(collection(), &PetCollectionRecord::equipped);
        for (std::size_t i = 0; i < equipped.size(); ++i) {
            if (equipped[i].as_int() && *equipped[i].as_int() == id) return i;
        }
        return std::nullopt;
    };
    for (const ScriptId entity : mine) {
        const ValueList* held = world::component_values(world, entity, c->pet);
        if (!held) continue;
        const std::int64_t id = field_of(*held, &PetRecord::id);
        const auto at = equipped_index(id);
        const auto want = at ? desired_at(world, player, collection(), *at, kinds) : std::nullopt;
        if (!want) {
            (void)world::apply_world_op(world, world::op::Destroy{entity});
            continue;
        }
        if (held_as_desired(*held, *want, player)) continue;
        // A level alone is written in its field; a level the field does not take as it is
        // goes with the whole record, as it always would.
        if (field_of(*held, &PetRecord::level) != want->level) {
            DesiredPet as_held = *want;
            as_held.level = field_of(*held, &PetRecord::level);
            if (held_as_desired(*held, as_held, player) &&
                world::set_field(world, entity, c->pet, &PetRecord::level,
                                 Value::integer(want->level))) {
                held = world::component_values(world, entity, c->pet);
                if (!held || field_of(*held, &PetRecord::level) == want->level) continue;
            }
        }
        const PetRecord fight = read_record<PetRecord>(*held);
        (void)world::set_record(world, entity, c->pet, desired_record(*want, player, fight));
    }
    if (!c->transform) return;
    std::optional<Vec3> at;
    const std::size_t equipped = field_of(collection(), &PetCollectionRecord::equipped).size();
    for (std::size_t i = 0; i < equipped; ++i) {
        const Value& id_value = field_of(collection(), &PetCollectionRecord::equipped)[i];
        const std::int64_t id = id_value.as_int() ? *id_value.as_int() : 0;
        const bool present = std::any_of(mine.begin(), mine.end(), [&](ScriptId entity) {
            const ValueList* held = world::component_values(world, entity, c->pet);
            return held && field_of(*held, &PetRecord::id) == id;
        });
        if (present) continue;
        const auto want = desired_at(world, player, collection(), i, kinds);
        if (!want) continue;
        if (!at) at = pose_of(world, player).value_or(Pose{}).first;
        const PetRecord record = desired_record(*want, player, {});
        world::op::Spawn spawn;
        spawn.components.emplace_back(*c->transform, ValueList{Value::vec3(*at), Value::number(0),
                                                               Value::rotation(0, 0, 0, 1)});
        const auto made = world::apply_world_op(world, std::move(spawn));
        if (made && *made) (void)world::set_record(world, **made, c->pet, record);
    }
}

// The pets of one owner in the scratch's owner order.
std::span<const std::pair<ScriptId, ScriptId>> owned_by(
    std::span<const std::pair<ScriptId, ScriptId>> by_owner, ScriptId owner) {
    const auto first =
        std::lower_bound(by_owner.begin(), by_owner.end(), std::pair<ScriptId, ScriptId>{owner, 0});
    auto last = first;
    while (last != by_owner.end() && last->first == owner) ++last;
    return {first, last};
}

void follow_step(world::World& world, const PetsSettings& settings, PetsScratch& scratch) {
    if (!settings.follow) return;
    const PetsContext* c = pets_context(world);
    if (!c) return;
    const double dt = 1.0 / tick_rate(world);
    // Each owner's pose is read once.
    scratch.owners.clear();
    for (const ScriptId entity : scratch.pets) {
        const ValueList* held = world::component_values(world, entity, c->pet);
        const auto owner = held ? field_of(*held, &PetRecord::owner) : std::nullopt;
        if (owner) scratch.owners.emplace_back(*owner, std::nullopt);
    }
    std::sort(scratch.owners.begin(), scratch.owners.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    scratch.owners.erase(
        std::unique(scratch.owners.begin(), scratch.owners.end(),
                    [](const auto& a, const auto& b) { return a.first == b.first; }),
        scratch.owners.end());
    for (auto& [owner, pose] : scratch.owners) pose = pose_of(world, owner);
    for (const ScriptId entity : scratch.pets) {
        const ValueList* held = world::component_values(world, entity, c->pet);
        if (!held || field_of(*held, &PetRecord::target)) continue;
        const auto owner_id = field_of(*held, &PetRecord::owner);
        if (!owner_id) continue;
        const auto known =
            std::lower_bound(scratch.owners.begin(), scratch.owners.end(), *owner_id,
                             [](const auto& entry, ScriptId id) { return entry.first < id; });
        if (known == scratch.owners.end() || known->first != *owner_id || !known->second) continue;
        const Pose& owner = *known->second;
        const Vec3 goal = follow_goal(owner.first, owner.second, field_of(*held, &PetRecord::slot),
                                      settings.follow_distance);
        const auto own = world::position_of(world, entity);
        if (!own) continue;
        move_pet_toward(world, entity, *own, goal, dt);
    }
}

}  // namespace

PetsScratch& pets_scratch(world::World& world) {
    return world.store.resource_or_insert<PetsScratch>();
}

HeldPetsScratch::HeldPetsScratch(PetsScratch& scratch) : scratch_(scratch) {
    TOVLEN_ASSERT(!scratch.busy, "the pets scratch is held by two system runs at once");
    scratch.busy = true;
}

HeldPetsScratch::~HeldPetsScratch() { scratch_.busy = false; }

void pet_entity_ids(const world::World& world, std::vector<ScriptId>& out) {
    out.clear();
    const auto kind = world::kind_of(world, &PetsContext::pet);
    if (!kind) return;
    for (const auto& [id, entity] : world::holders_ascending(world, *kind)) {
        if (world::component_values(world, id, *kind)) out.push_back(id);
    }
}

std::vector<std::pair<ScriptId, PetRecord>> pet_entities(const world::World& world) {
    std::vector<std::pair<ScriptId, PetRecord>> out;
    std::vector<ScriptId> ids;
    pet_entity_ids(world, ids);
    for (const ScriptId id : ids) {
        if (auto pet = world::record<PetRecord>(world, id, &PetsContext::pet))
            out.emplace_back(id, std::move(*pet));
    }
    return out;
}

namespace {

// The lists of a sync on a save, kept by the world apart from the tick's scratch; a sync that
// starts while another holds them (from code the first one ran) makes lists of its own.
struct PetsSyncRoom {
    std::vector<ScriptId> ids, mine;
    bool busy = false;
};

}  // namespace

void sync_player_pets(world::World& world, ScriptId player) {
    const PetsContext* c = pets_context(world);
    if (!c) return;
    // Runs on a save, outside the tick: lists of its own, so that it never shares the tick's.
    PetsSyncRoom& room = world.store.resource_or_insert<PetsSyncRoom>();
    std::vector<ScriptId> own_ids, own_mine;
    const bool kept = !room.busy;
    std::vector<ScriptId>& ids = kept ? room.ids : own_ids;
    std::vector<ScriptId>& mine = kept ? room.mine : own_mine;
    struct Hold {
        PetsSyncRoom& room;
        bool kept;
        ~Hold() {
            if (kept) room.busy = false;
        }
    } hold{room, kept};
    room.busy = true;
    mine.clear();
    pet_entity_ids(world, ids);
    for (const ScriptId id : ids) {
        const ValueList* held = world::component_values(world, id, c->pet);
        if (held && field_of(*held, &PetRecord::owner) == player) mine.push_back(id);
    }
    sync_pets(world, player, mine, c->kinds);
}

std::optional<Pose> pose_of(const world::World& world, ScriptId entity) {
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
    if (!world::kind_of(world, &PetsContext::transform)) return;
    const float heading = rotation::rotation_to_euler(rotation).yaw;
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z) ||
        !std::isfinite(heading)) {
        return;
    }
    // A pet has no body and no part: its pose is written straight into the engine's Transform,
    // without the edit checks and part rebuild of a world op (a turn about the up axis only).
    const auto stored = world::entity_by_id(world, entity);
    if (!stored) return;
    world.store.insert(*stored, world::Transform{position, Quat{0, std::sin(heading / 2), 0,
                                                                std::cos(heading / 2)}});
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
    const PetsContext* c = pets_context(world);
    if (!c) return;
    const HeldPetsScratch held(pets_scratch(world));
    PetsScratch& scratch = *held;
    world::joined_player_ids_into(world, scratch.players);
    pet_entity_ids(world, scratch.pets);
    // Pets of owners who left go; the rest are grouped by owner.
    scratch.by_owner.clear();
    for (const ScriptId entity : scratch.pets) {
        const ValueList* held = world::component_values(world, entity, c->pet);
        const auto owner = held ? field_of(*held, &PetRecord::owner) : std::nullopt;
        const bool joined =
            owner && std::binary_search(scratch.players.begin(), scratch.players.end(), *owner);
        if (!joined) {
            (void)world::apply_world_op(world, world::op::Destroy{entity});
            forget_path(world, entity);
            continue;
        }
        scratch.by_owner.emplace_back(*owner, entity);
    }
    std::sort(scratch.by_owner.begin(), scratch.by_owner.end());
    // Each player's pets come to match the equipped list (`pets` holds one owner's at a time).
    for (const ScriptId player : scratch.players) {
        scratch.pets.clear();
        for (const auto& [owner, entity] : owned_by(scratch.by_owner, player))
            scratch.pets.push_back(entity);
        sync_pets(world, player, scratch.pets, c->kinds);
        for (const ScriptId entity : scratch.pets) {
            if (!world::entity_exists(world, entity)) forget_path(world, entity);
        }
    }
    // The pets as they are now fight, then follow.
    pet_entity_ids(world, scratch.pets);
    combat_step(world, scratch.pets);
    follow_step(world, c->settings, scratch);
}

}  // namespace morva::blocks
