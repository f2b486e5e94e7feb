/*
 * Keeps a pet's fight in its own record: combat_pet_targeting writes the target and the time, and
 * combat_step later reads them to chase, hit or give up. The two also share PetHits: hit adds a
 * pair before it calls the damage function, and the events hook takes pairs out and empties the
 * list when it ends.
 */
#include "morva/morva-blocks/blocks/pets/live/combat.h"

#include <cmath>

#include "morva/morva-blocks/blocks/pets/live/follow.h"
#include "morva/morva-blocks/blocks/pets/reads/pets_context.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

using schema::Vec3;

// chase_gap must stay below hit_reach: a pet that arrives at its goal stands 1.2 m from the
// target, within the reach of 2.
constexpr double give_up_distance = 15, give_up_seconds = 5, hit_reach = 2, hit_every = 1;
constexpr float chase_gap = 1.2f;

double distance(Vec3 a, Vec3 b) {
    const double x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

void write_pet(world::World& world, ScriptId entity, const PetRecord& pet) {
    (void)world::set_record(world, entity, &PetsContext::pet, pet);
}

// Leaves attack_at alone, so a new target does not shorten the wait between hits. Without a target
// the pet is follow_step's to move again.
void give_up(world::World& world, ScriptId entity, PetRecord& pet) {
    pet.target.reset();
    write_pet(world, entity, pet);
}

// Dereferences the target and owner unchecked, so the caller makes sure both are set. A kind that
// is not found still makes the call, with 0 damage.
void hit(world::World& world, ScriptId entity, PetRecord& pet, double now) {
    const PetKind* kind = pet_kind_by_id(world, pet.kind);
    const double damage = kind ? kind->damage : 0;
    pet.attack_at = now;
    write_pet(world, entity, pet);
    if (!world.store.resource<PetHits>()) world.store.insert_resource(PetHits{});
    world.store.resource_mut<PetHits>()->hits.emplace_back(*pet.target, *pet.owner);
    const Value args[] = {Value::entity(*pet.target), Value::number(damage),
                          Value::entity(*pet.owner)};
    (void)world::call_function(world, &PetsContext::damage, args);
}

}  // namespace

bool take_pet_hit(world::World& world, ScriptId target, ScriptId owner) {
    PetHits* hits = world.store.resource_mut<PetHits>();
    if (!hits) return false;
    for (auto& pair : hits->hits) {
        if (pair != std::pair{target, owner}) continue;
        // The last pair fills the gap, so order is not kept: taking A from A, B, C leaves C, B.
        // The loop must end here because pop_back invalidates its end iterator.
        pair = hits->hits.back();
        hits->hits.pop_back();
        return true;
    }
    return false;
}

std::optional<double> target_health(const world::World& world, ScriptId entity) {
    const PetsContext* c = pets_context(world);
    if (!c || !c->health || !c->health_current) return std::nullopt;
    const ValueList* values = world::component_values(world, entity, *c->health);
    const Value* current = values ? item_at(*values, *c->health_current) : nullptr;
    if (!current || !current->as_float()) return std::nullopt;
    return *current->as_float();
}

// Unreadable health counts as able to fight here, whereas combat_step gives up on a target without
// it.
bool can_fight(const world::World& world, ScriptId entity) {
    if (world::is_spectator(world, entity)) return false;
    const auto health = target_health(world, entity);
    return !health || *health > 0;
}

void combat_step(world::World& world, std::span<const ScriptId> pets) {
    const PetsContext* c = pets_context(world);
    if (!c) return;
    const double now = world_seconds(world);
    const double dt = 1.0 / tick_rate(world);
    for (const ScriptId entity : pets) {
        const ValueList* held = world::component_values(world, entity, c->pet);
        if (!held || !field_of(*held, &PetRecord::target)) continue;
        PetRecord pet = read_record<PetRecord>(*held);
        const auto owner_at = pet.owner ? world::position_of(world, *pet.owner) : std::nullopt;
        const auto target_at = world::position_of(world, *pet.target);
        if (!pet.owner || !can_fight(world, *pet.owner) || !owner_at || !target_at) {
            give_up(world, entity, pet);
            continue;
        }
        const auto health = target_health(world, *pet.target);
        // The distance is the owner's, not the pet's. With target_at 10 the pet still fights at 15
        // and gives up on the first step after that.
        if (distance(*owner_at, *target_at) > give_up_distance || !health || *health <= 0 ||
            now - pet.target_at > give_up_seconds) {
            give_up(world, entity, pet);
            continue;
        }
        const auto target = world::position_of(world, *pet.target);
        const auto own = world::position_of(world, entity);
        if (!target || !own) continue;
        // Points from the target to the pet, so the goal lies on the pet's side: target at x 0 and
        // pet at x 6 give x 1.2. At equal positions the inverse is infinite, and the goal is 1.2
        // along z instead.
        const Vec3 d{own->x - target->x, own->y - target->y, own->z - target->z};
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const float inverse = 1.0f / len;
        const Vec3 goal =
            std::isfinite(inverse) && inverse > 0
                ? Vec3{target->x + d.x * chase_gap * inverse, target->y + d.y * chase_gap * inverse,
                       target->z + d.z * chase_gap * inverse}
                : Vec3{target->x, target->y, target->z + chase_gap};
        move_pet_toward(world, entity, *own, goal, dt);
        const auto moved = world::position_of(world, entity);
        if (!moved) continue;
        if (distance(*moved, *target) <= hit_reach && now - pet.attack_at >= hit_every) {
            hit(world, entity, pet, now);
        }
    }
}

void combat_pet_targeting(world::World& world, std::span<const BlockEvent> events) {
    const PetsContext* c = pets_context(world);
    const world::EventHandle damaged = c ? c->damaged : world::EventHandle{};
    const double now = world_seconds(world);
    for (const BlockEvent& event : events) {
        if (!damaged.matches(event) || event.payload.size() < 3) continue;
        const auto damaged = entity_of(&event.payload[0]);
        const auto source = entity_of(&event.payload[2]);
        if (!damaged || !source || *damaged == *source) continue;
        // One pair cancels one event: when pet and owner both hit the same target, two events meet
        // one pair and the second still sets the target.
        if (take_pet_hit(world, *damaged, *source)) continue;
        if (!can_fight(world, *source)) continue;
        for (auto [entity, pet] : pet_entities(world)) {
            if (pet.owner != *source) continue;
            const PetKind* kind = pet_kind_by_id(world, pet.kind);
            if (!kind || !kind->combat) continue;
            pet.target = *damaged;
            // Renewed for an unchanged target too, so further hits by the owner prolong the chase.
            pet.target_at = now;
            write_pet(world, entity, pet);
        }
    }
    // A pair left over from a hit that raised no event would otherwise swallow a later hit by the
    // owner.
    if (PetHits* hits = world.store.resource_mut<PetHits>()) hits->hits.clear();
}

}  // namespace morva::blocks
