#pragma once
// Combat pets: the owner's hits (the health block's `Damaged` events) give the owner's combat
// pets their target; each step they chase it and hit it at most once a second in the owner's
// name, and give up 5 s after the owner's latest hit, past 15 m from the owner, when the target
// has no health left, or when the owner is dead or spectating. A pet's own hit is recorded in
// `PetHits` so that its `Damaged` event never counts as the owner's.

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The step's pet hits not yet matched by a `Damaged` event: (target, owner) pairs.
struct PetHits {
    std::vector<std::pair<ScriptId, ScriptId>> hits;
};

/// Removes one (target, owner) pair; false when there was none.
bool take_pet_hit(world::World& world, ScriptId target, ScriptId owner);

/// The entity's current health (its `Health`'s first value when a number); none otherwise.
std::optional<double> target_health(const world::World& world, ScriptId entity);

/// False for a spectator or an entity whose health is 0 or less; true otherwise.
bool can_fight(const world::World& world, ScriptId entity);

/// The chase, the hits and giving up, for every pet of the list (pet entities in id order) with
/// a target; a pet without one is only read in place.
void combat_step(world::World& world, std::span<const ScriptId> pets);

/// The events hook: the owner's hits retarget the owner's combat pets.
void combat_pet_targeting(world::World& world, std::span<const BlockEvent> events);

}  // namespace morva::blocks
