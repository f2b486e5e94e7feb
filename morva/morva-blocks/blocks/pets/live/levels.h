#pragma once
// Pet experience and levels: the level curve, experience turned into levels, the experience
// equipped pets earned and that waits in `PendingPetXp`, its flush into the collection and the
// `LeveledUp` events.

#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/pets/live/collection.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// A player's experience not yet in the collection: pet id and amount, ascending by id.
using PendingAmounts = std::vector<std::pair<std::int64_t, std::int64_t>>;

/// Experience earned and not yet in the collections, by player. A player's entry stays, empty,
/// from one flush to the next (its room kept for the next earnings) and goes when the player
/// leaves.
struct PendingPetXp {
    std::map<ScriptId, PendingAmounts> players;
};

/// The amount waiting for the pet, put in at its place (as 0) when the list has none.
std::int64_t& pending_amount(PendingAmounts& amounts, std::int64_t pet_id);

/// The amount waiting for the pet; 0 when none is.
std::int64_t pending_amount_of(const PendingAmounts& amounts, std::int64_t pet_id);

/// The experience from level L to L + 1: round(L^1.5 × base_xp) within 1 to 10^12; 0 below
/// level 1.
std::int64_t level_up_cost(std::int64_t level, std::int64_t base_xp);

/// Adds experience (nothing for a negative amount) to a pet's level and experience: each level's
/// cost is taken while the experience reaches it, the experience held at the most a whole number
/// holds; a pet at or above `max_level` only loses its experience.
void add_pet_xp(std::int64_t max_level, std::int64_t base_xp, std::int64_t& level, std::int64_t& xp,
                std::int64_t amount);

/// Adds experience (nothing for a negative amount) to the first pet with the id and answers the
/// levels it reached, in order; a pet at or above `max_level` only loses its experience.
std::vector<std::int64_t> apply_pet_xp(std::int64_t max_level, std::int64_t base_xp,
                                       std::vector<OwnedPet>& pets, std::int64_t pet_id,
                                       std::int64_t amount);

/// The levels each pending pet reached, in ascending pet id order, one pair per entry.
using LevelUps = std::vector<std::pair<std::int64_t, std::vector<std::int64_t>>>;

/// Applies a player's pending map to the collection.
LevelUps apply_pending_xp(const PetsSettings& settings, PetCollection& collection,
                          std::span<const std::pair<std::int64_t, std::int64_t>> pending);

/// Emits `LeveledUp` (player, pet id, level) for every level of the pairs, in order.
void emit_level_ups(world::World& world, ScriptId player, const LevelUps& ups);

/// The pending map, created empty first when the world has none.
PendingPetXp& pending_pet_xp(world::World& world);

/// Takes the player's pending experience out and folds it into the collection, saving it and
/// emitting the level-ups; nothing more without pending experience or a collection. The
/// experience and its levels are written where the collection and the save hold it
/// (`save_pet_xp_in_place`), so that the half-minute's flush and a level-up allocate nothing
/// but their events.
void flush_pet_xp(world::World& world, ScriptId player);

/// Flushes every player with pending experience, in ascending id order.
void flush_all_pet_xp(world::World& world);

}  // namespace morva::blocks
