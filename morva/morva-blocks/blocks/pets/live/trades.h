#pragma once
// Pets changing hands in a trade: the trading block lists a player's pets, labels them, takes
// the given pets out of one collection (with all the experience they earned) and puts them into
// the other, where they get new ids and arrive unequipped.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/pets/live/collection.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// One pet as the trading block shows it.
struct PetCard {
    std::string kind;
    std::string name;
    std::string icon;
    std::int64_t level = 1;
    bool shiny = false;
    std::uint8_t rarity = 0;
    bool operator==(const PetCard&) const = default;
};

/// The player's pet ids in collection order; empty without a collection.
std::vector<std::int64_t> owned_pet_ids(const world::World& world, ScriptId player);

/// The card of the player's pet (a kind without a row shows its id and the "paw" icon).
std::optional<PetCard> pet_card(const world::World& world, ScriptId player, std::int64_t id);

/// Takes the owned pets with those ids out (pending experience folded in first) and answers
/// them in collection order; emits `Unequipped` for each that was equipped, then `Removed`.
std::vector<OwnedPet> remove_pets(world::World& world, ScriptId player,
                                  std::span<const std::int64_t> ids);

/// Whether the player's collection still has `count` new ids to give (ids are never reused, so
/// a collection whose ids run out can take no more pets).
bool pet_ids_left(const world::World& world, ScriptId player, std::size_t count);

/// Puts the pets in under new ids, keeping kind, level, experience and shine; emits `Given`
/// for each. Does not check `storage`. When the collection's ids would run out it gives none
/// and answers "the pet collection has no ids left for {} more pets": a caller asks
/// `pet_ids_left` before it takes the pets from anywhere.
std::expected<void, std::string> give_pet(world::World& world, ScriptId player,
                                          std::span<const OwnedPet> pets);

}  // namespace morva::blocks
