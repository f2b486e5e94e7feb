#include "morva/morva-blocks/blocks/pets/live/collection.h"

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/pets/live/persist.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

constexpr std::size_t most_pets = 200, most_boosts = 16;

void emit(world::World& world, world::EventHandle PetsContext::*event, ScriptId player,
          std::int64_t id) {
    world::emit_event(world, event, PetChanged{player, id});
}

template <typename T>
T item_or(const std::vector<T>& items, std::size_t at, T fallback) {
    return at < items.size() ? items[at] : fallback;
}

bool owns(const PetCollection& c, std::int64_t id) {
    return std::any_of(c.pets.begin(), c.pets.end(), [&](const OwnedPet& p) { return p.id == id; });
}

}  // namespace

PetCollection collection_from(const PetCollectionRecord& r) {
    PetCollection c;
    c.pets.reserve(r.ids.size());
    for (std::size_t i = 0; i < r.ids.size(); ++i) {
        OwnedPet pet;
        pet.id = r.ids[i];
        pet.kind = i < r.kinds.size() ? r.kinds[i] : std::string();
        pet.level = std::max<std::int64_t>(item_or<std::int64_t>(r.levels, i, 1), 1);
        pet.xp = std::max<std::int64_t>(item_or<std::int64_t>(r.xps, i, 0), 0);
        pet.shiny = i < r.shinies.size() && r.shinies[i];
        c.pets.push_back(std::move(pet));
    }
    c.equipped = r.equipped;
    c.equip_ticks = r.equip_ticks;
    c.next = r.next >= 2 ? r.next : 1;
    c.hatches = r.hatches;
    c.last = r.last;
    c.offer = r.offer;
    for (std::size_t i = 0; i < std::min(r.boost_names.size(), r.boost_values.size()); ++i)
        c.boosts.emplace_back(r.boost_names[i], r.boost_values[i]);
    return c;
}

PetCollectionRecord collection_record(const PetCollection& c) {
    PetCollectionRecord r;
    const std::size_t count = std::min(c.pets.size(), most_pets);
    for (std::size_t i = 0; i < count; ++i) {
        const OwnedPet& pet = c.pets[i];
        r.ids.push_back(pet.id);
        r.kinds.push_back(pet.kind);
        r.levels.push_back(pet.level);
        r.xps.push_back(pet.xp);
        r.shinies.push_back(pet.shiny);
    }
    for (std::size_t i = 0; i < std::min(c.boosts.size(), most_boosts); ++i) {
        r.boost_names.push_back(c.boosts[i].first);
        r.boost_values.push_back(c.boosts[i].second);
    }
    r.equipped = c.equipped;
    r.next = c.next;
    r.hatches = c.hatches;
    r.last = c.last;
    r.offer = c.offer;
    r.equip_ticks = c.equip_ticks;
    return r;
}

std::optional<PetCollection> pet_collection_of(const world::World& world, ScriptId player) {
    const auto record = world::record<PetCollectionRecord>(world, player, &PetsContext::collection);
    if (!record) return std::nullopt;
    return collection_from(*record);
}

void write_pet_collection(world::World& world, ScriptId player, const PetCollection& collection) {
    (void)world::set_record(world, player, &PetsContext::collection, collection_record(collection));
}

std::optional<std::int64_t> add_pet(PetCollection& collection, std::string kind, bool shiny) {
    // The component holds `next` up to the largest id only, so after the last id it reads as
    // that id again: an id already taken is never given twice.
    std::int64_t id = std::max<std::int64_t>(collection.next, 1);
    for (const OwnedPet& pet : collection.pets) {
        if (pet.id >= id) id = pet.id + 1;
    }
    if (id > most_pet_id) return std::nullopt;
    collection.next = id + 1;
    collection.pets.push_back(OwnedPet{id, std::move(kind), 1, 0, shiny});
    return id;
}

std::expected<OwnedPet, std::string> pet_by_id(const world::World& world, ScriptId player,
                                               std::int64_t id) {
    if (const auto c = pet_collection_of(world, player)) {
        for (const OwnedPet& pet : c->pets) {
            if (pet.id == id) return pet;
        }
    }
    return std::unexpected(fmt::format("the player has no pet {}", id));
}

std::vector<std::pair<std::string, double>> pet_boosts(const PetCollection& collection,
                                                       std::span<const PetKind> kinds,
                                                       double level_boost) {
    std::vector<std::pair<std::string, double>> boosts;
    for (const std::int64_t id : collection.equipped) {
        const auto pet = std::find_if(collection.pets.begin(), collection.pets.end(),
                                      [&](const OwnedPet& p) { return p.id == id; });
        if (pet == collection.pets.end()) continue;
        const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                       [&](const PetKind& k) { return k.id == pet->kind; });
        if (kind == kinds.end()) continue;
        add_pet_boosts(boosts, *kind, pet->level, level_boost);
    }
    return boosts;
}

bool equip_pet(world::World& world, ScriptId player, std::int64_t id) {
    auto c = pet_collection_of(world, player);
    if (!c) return false;
    const std::int64_t now = world.tick;
    // A tick rate of 0 counts as 1.
    const std::int64_t rate = tick_rate(world);
    std::erase_if(c->equip_ticks, [&](std::int64_t t) { return t <= now - rate; });
    if (!owns(*c, id)) return false;
    if (std::find(c->equipped.begin(), c->equipped.end(), id) != c->equipped.end()) return false;
    const auto slots = static_cast<std::size_t>(pets_settings(world).equip_slots);
    if (c->equipped.size() >= slots || c->equip_ticks.size() >= 2) return false;
    c->equipped.push_back(id);
    c->equip_ticks.push_back(now);
    save_pet_collection(world, player, std::move(*c));
    emit(world, &PetsContext::equipped, player, id);
    return true;
}

bool unequip_pet(world::World& world, ScriptId player, std::int64_t id) {
    auto c = pet_collection_of(world, player);
    if (!c) return false;
    if (std::find(c->equipped.begin(), c->equipped.end(), id) == c->equipped.end()) return false;
    std::erase(c->equipped, id);
    save_pet_collection(world, player, std::move(*c));
    emit(world, &PetsContext::unequipped, player, id);
    return true;
}

bool remove_pet(world::World& world, ScriptId player, std::int64_t id) {
    auto c = pet_collection_of(world, player);
    if (!c || !owns(*c, id)) return false;
    if (std::find(c->equipped.begin(), c->equipped.end(), id) != c->equipped.end()) {
        unequip_pet(world, player, id);
        if (auto again = pet_collection_of(world, player)) c = std::move(again);
    }
    std::erase_if(c->pets, [&](const OwnedPet& p) { return p.id == id; });
    save_pet_collection(world, player, std::move(*c));
    emit(world, &PetsContext::removed, player, id);
    return true;
}

}  // namespace morva::blocks
