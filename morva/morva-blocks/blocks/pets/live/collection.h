#pragma once
// A player's pets as the pets block works on them: the `PetCollection` record joined into one
// entry per pet (repairing short lists), written back whole, and the operations several calls
// share: adding a pet, finding one, the boost rule, equipping, unequipping and removing.

#include <algorithm>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/pets/pet_collection.h"
#include "morva/morva-blocks/blocks/pets/pet_records.h"
#include "morva/morva-blocks/blocks/pets/reads/pets_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// A player's collection, one entry per pet.
struct PetCollection {
    /// In order of acquisition.
    std::vector<OwnedPet> pets;
    /// Equipped ids, in equip order.
    std::vector<std::int64_t> equipped;
    std::int64_t next = 1;
    std::int64_t hatches = 0;
    std::int64_t last = 0;
    /// The egg whose sheet is open; empty when none.
    std::string offer;
    /// World ticks of recent equips.
    std::vector<std::int64_t> equip_ticks;
    /// Stat name and multiplier, names in the order first met.
    std::vector<std::pair<std::string, double>> boosts;
    bool operator==(const PetCollection&) const = default;
};

/// The collection of a component's record (the repair rules: lists shorter than the ids give
/// 0, empty or false, levels below 1 read as 1, negative experience as 0, a `next` below 2 as 1;
/// the record's own read gives missing fields their defaults and items of the wrong kind 0).
PetCollection collection_from(const PetCollectionRecord& record);

/// The component's record of a collection (the first 200 pets and 16 boosts).
PetCollectionRecord collection_record(const PetCollection& collection);

/// The player's collection; none without the kind or the component.
std::optional<PetCollection> pet_collection_of(const world::World& world, ScriptId player);

/// Writes the record as the player's component (nothing without the kind); no save, no event.
void write_pet_collection(world::World& world, ScriptId player, const PetCollection& collection);

/// Appends a pet of that kind at level 1 with no experience and answers its id (`next`, raised
/// to 1 and past every owned id); none, changing nothing, once ids have run out.
std::optional<std::int64_t> add_pet(PetCollection& collection, std::string kind, bool shiny);

/// The player's pet of that id, or "the player has no pet {}".
std::expected<OwnedPet, std::string> pet_by_id(const world::World& world, ScriptId player,
                                               std::int64_t id);

/// The boost rule for one equipped pet of that kind and level: each stat of the kind's row
/// multiplies its entry of `boosts` (one per stat, in the order first met) by the stat's
/// multiplier grown with the level.
template <typename Name>
void add_pet_boosts(std::vector<std::pair<Name, double>>& boosts, const PetKind& kind,
                    std::int64_t level, double level_boost) {
    const double growth =
        1 + level_boost * static_cast<double>(std::max<std::int64_t>(level - 1, 0));
    for (const auto& entry : kind.boosts) {
        const std::string& stat = entry.first;
        // A stat named twice in a row uses its first multiplier each time.
        const double m = std::find_if(kind.boosts.begin(), kind.boosts.end(), [&](const auto& b) {
                             return b.first == stat;
                         })->second;
        const double factor = std::max(0.0, (m - 1) * growth + 1);
        const auto held = std::find_if(boosts.begin(), boosts.end(),
                                       [&](const auto& b) { return b.first == stat; });
        if (held != boosts.end()) {
            held->second *= factor;
        } else {
            boosts.emplace_back(stat, factor);
        }
    }
}

/// The boosts of the equipped pets by the boost rule, from the kinds' rows.
std::vector<std::pair<std::string, double>> pet_boosts(const PetCollection& collection,
                                                       std::span<const PetKind> kinds,
                                                       double level_boost);

/// Equips an owned pet: at most `equip_slots` equipped and at most two equips within any one
/// second; saves and emits `Equipped`.
bool equip_pet(world::World& world, ScriptId player, std::int64_t id);

/// Unequips the pet; saves and emits `Unequipped`.
bool unequip_pet(world::World& world, ScriptId player, std::int64_t id);

/// Removes an owned pet (unequipping it first); saves and emits `Removed`.
bool remove_pet(world::World& world, ScriptId player, std::int64_t id);

}  // namespace morva::blocks
