#pragma once
// Pet experience and levels: the level curve, experience turned into levels, the experience
// equipped pets earned and that waits in `PendingPetXp`, its flush into the collection and the
// `LeveledUp` events.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/pets/live/collection.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Experience earned and not yet in the collections: player, then pet id, then amount.
struct PendingPetXp {
    std::map<ScriptId, std::map<std::int64_t, std::int64_t>> players;
};

/// The experience from level L to L + 1: round(L^1.5 × base_xp) within 1 to 10^12; 0 below
/// level 1.
std::int64_t level_up_cost(std::int64_t level, std::int64_t base_xp);

/// Adds experience (nothing for a negative amount) to the first pet with the id and answers the
/// levels it reached, in order; a pet at or above `max_level` only loses its experience.
std::vector<std::int64_t> apply_pet_xp(std::int64_t max_level, std::int64_t base_xp,
                                       std::vector<OwnedPet>& pets, std::int64_t pet_id,
                                       std::int64_t amount);

/// The levels each pending pet reached, in ascending pet id order, one pair per entry.
using LevelUps = std::vector<std::pair<std::int64_t, std::vector<std::int64_t>>>;

/// Applies a player's pending map to the collection.
LevelUps apply_pending_xp(const PetsSettings& settings, PetCollection& collection,
                          const std::map<std::int64_t, std::int64_t>& pending);

/// Emits `LeveledUp` (player, pet id, level) for every level of the pairs, in order.
void emit_level_ups(world::World& world, ScriptId player, const LevelUps& ups);

/// The pending map, created empty first when the world has none.
PendingPetXp& pending_pet_xp(world::World& world);

/// Takes the player's pending experience out and folds it into the collection, saving it and
/// emitting the level-ups; nothing more without an entry or a collection.
void flush_pet_xp(world::World& world, ScriptId player);

/// Flushes every player with pending experience, in ascending id order.
void flush_all_pet_xp(world::World& world);

}  // namespace morva::blocks
