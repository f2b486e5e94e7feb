/*
 * Moves pets between stored collections by a read, change and save cycle: the collection is
 * fetched as a local value, edited, and saved back whole before events go out. A trade runs
 * `pet_ids_left` for the receiver, then `remove_pets` on the giver, then `give_pet` with the pets
 * that came back. Nothing here undoes a removal, so the id check has to come first.
 */
#include "morva/morva-blocks/blocks/pets/live/trades.h"

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-blocks/blocks/pets/live/levels.h"
#include "morva/morva-blocks/blocks/pets/live/persist.h"
#include "morva/morva-blocks/blocks/pets/reads/pets_context.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

std::vector<std::int64_t> owned_pet_ids(const world::World& world, ScriptId player) {
    std::vector<std::int64_t> ids;
    if (const auto c = pet_collection_of(world, player)) {
        for (const OwnedPet& pet : c->pets) ids.push_back(pet.id);
    }
    return ids;
}

std::optional<PetCard> pet_card(const world::World& world, ScriptId player, std::int64_t id) {
    const auto pet = pet_by_id(world, player, id);
    if (!pet) return std::nullopt;
    const PetKind* kind = pet_kind_by_id(world, pet->kind);
    return PetCard{
        pet->kind,  kind ? kind->name : pet->kind,        kind ? kind->icon : "paw", pet->level,
        pet->shiny, kind ? kind->rarity : std::uint8_t{0}};
}

std::vector<OwnedPet> remove_pets(world::World& world, ScriptId player,
                                  std::span<const std::int64_t> ids) {
    std::vector<OwnedPet> taken;
    if (ids.empty()) return taken;
    // Has to run before the collection is fetched: a copy taken earlier would lack the folded
    // experience, and saving it would overwrite the flush.
    flush_pet_xp(world, player);
    auto c = pet_collection_of(world, player);
    if (!c) return taken;
    const auto listed = [&](std::int64_t id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    // Walking the collection rather than `ids` makes duplicate and unknown ids harmless: with pets
    // 4, 7, 9 and ids 9, 5, 9, pet 9 is taken once.
    for (const OwnedPet& pet : c->pets) {
        if (listed(pet.id)) taken.push_back(pet);
    }
    // Noted before the erase below, which loses which of the pets were equipped.
    std::vector<std::int64_t> unequipped;
    for (const std::int64_t id : c->equipped) {
        if (listed(id)) unequipped.push_back(id);
    }
    std::erase_if(c->equipped, listed);
    std::erase_if(c->pets, [&](const OwnedPet& pet) { return listed(pet.id); });
    save_pet_collection(world, player, std::move(*c));
    // Events follow the save, so a handler that reads the collection no longer finds these pets.
    for (const std::int64_t id : unequipped) {
        world::emit_event(world, &PetsContext::unequipped, PetChanged{player, id});
    }
    for (const OwnedPet& pet : taken) {
        world::emit_event(world, &PetsContext::removed, PetChanged{player, pet.id});
    }
    return taken;
}

bool pet_ids_left(const world::World& world, ScriptId player, std::size_t count) {
    PetCollection c = pet_collection_of(world, player).value_or(PetCollection{});
    // A trial run on a local copy that is never saved; the empty kind is a filler, as the result
    // of `add_pet` is all that counts.
    for (std::size_t i = 0; i < count; ++i) {
        if (!add_pet(c, "", false)) return false;
    }
    return true;
}

std::expected<void, std::string> give_pet(world::World& world, ScriptId player,
                                          std::span<const OwnedPet> pets) {
    if (pets.empty()) return {};
    if (!pet_ids_left(world, player, pets.size())) {
        return std::unexpected(
            fmt::format("the pet collection has no ids left for {} more pets", pets.size()));
    }
    PetCollection c = pet_collection_of(world, player).value_or(PetCollection{});
    std::vector<std::pair<std::int64_t, std::string>> given;
    for (const OwnedPet& pet : pets) {
        const auto id = add_pet(c, pet.kind, pet.shiny);
        if (!id) break;  // not reached: the ids were counted above
        // Raises out-of-range values to the lowest valid ones: level 0 becomes 1, experience -5
        // becomes 0.
        c.pets.back().level = std::max<std::int64_t>(pet.level, 1);
        c.pets.back().xp = std::max<std::int64_t>(pet.xp, 0);
        given.emplace_back(*id, pet.kind);
    }
    save_pet_collection(world, player, std::move(c));
    for (const auto& [id, kind] : given) {
        world::emit_event(world, &PetsContext::given, PetGot{player, id, kind});
    }
    return {};
}

}  // namespace morva::blocks
