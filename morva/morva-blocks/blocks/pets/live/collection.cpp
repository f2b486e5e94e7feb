#include "morva/morva-blocks/blocks/pets/live/collection.h"

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-blocks/block_values.h"
#include "morva/morva-blocks/blocks/pets/live/persist.h"
#include "morva/morva-blocks/runtime/contexts/pets_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// Fields of `PetCollection`.
constexpr std::size_t ids_at = 0, kinds_at = 1, levels_at = 2, xps_at = 3, shinies_at = 4,
                      equipped_at = 5, next_at = 6, hatches_at = 7, last_at = 8, offer_at = 9,
                      ticks_at = 10, names_at = 11, values_at = 12;
constexpr std::size_t most_pets = 200, most_boosts = 16;

const Value* list_item(std::span<const Value> values, std::size_t field, std::size_t at) {
    const ValueList* list = list_at(values, field);
    return list ? item_at(*list, at) : nullptr;
}

std::vector<std::int64_t> ints_at(std::span<const Value> values, std::size_t field) {
    std::vector<std::int64_t> out;
    if (const ValueList* list = list_at(values, field)) {
        for (const Value& v : *list) out.push_back(v.as_int() ? *v.as_int() : 0);
    }
    return out;
}

void emit(world::World& world, world::EventHandle PetsContext::*event, ScriptId player,
          std::int64_t id) {
    world::emit_event(world, event, {Value::entity(player), Value::integer(id)});
}

bool owns(const PetCollection& c, std::int64_t id) {
    return std::any_of(c.pets.begin(), c.pets.end(), [&](const OwnedPet& p) { return p.id == id; });
}

}  // namespace

PetCollection read_collection_values(std::span<const Value> values) {
    PetCollection c;
    const ValueList* ids = list_at(values, ids_at);
    const std::size_t count = ids ? ids->size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        OwnedPet pet;
        const Value& id = (*ids)[i];
        pet.id = id.as_int() ? *id.as_int() : 0;
        const Value* kind = list_item(values, kinds_at, i);
        pet.kind = kind && kind->as_str() ? *kind->as_str() : std::string();
        const Value* level = list_item(values, levels_at, i);
        pet.level = level && level->as_int() ? std::max<std::int64_t>(*level->as_int(), 1) : 1;
        const Value* xp = list_item(values, xps_at, i);
        pet.xp = xp && xp->as_int() ? std::max<std::int64_t>(*xp->as_int(), 0) : 0;
        const Value* shiny = list_item(values, shinies_at, i);
        pet.shiny = shiny && shiny->as_bool() && *shiny->as_bool();
        c.pets.push_back(std::move(pet));
    }
    c.equipped = ints_at(values, equipped_at);
    c.equip_ticks = ints_at(values, ticks_at);
    const Value* next = item_at(values, next_at);
    c.next = next && next->as_int() && *next->as_int() >= 2 ? *next->as_int() : 1;
    c.hatches = int_of(item_at(values, hatches_at), 0);
    c.last = int_of(item_at(values, last_at), 0);
    c.offer = text_of(item_at(values, offer_at));
    const ValueList* names = list_at(values, names_at);
    const ValueList* numbers = list_at(values, values_at);
    if (names && numbers) {
        for (std::size_t i = 0; i < std::min(names->size(), numbers->size()); ++i) {
            const std::string* name = (*names)[i].as_str();
            const double* number = (*numbers)[i].as_float();
            if (name && number) c.boosts.emplace_back(*name, *number);
        }
    }
    return c;
}

ValueList collection_values(const PetCollection& c) {
    ValueList ids, kinds, levels, xps, shinies;
    const std::size_t count = std::min(c.pets.size(), most_pets);
    for (std::size_t i = 0; i < count; ++i) {
        const OwnedPet& pet = c.pets[i];
        ids.push_back(Value::integer(pet.id));
        kinds.push_back(Value::string(pet.kind));
        levels.push_back(Value::integer(pet.level));
        xps.push_back(Value::integer(pet.xp));
        shinies.push_back(Value::boolean(pet.shiny));
    }
    ValueList names, numbers;
    for (std::size_t i = 0; i < std::min(c.boosts.size(), most_boosts); ++i) {
        names.push_back(Value::string(c.boosts[i].first));
        numbers.push_back(Value::number(c.boosts[i].second));
    }
    return ValueList{Value::list(std::move(ids)),
                     Value::list(std::move(kinds)),
                     Value::list(std::move(levels)),
                     Value::list(std::move(xps)),
                     Value::list(std::move(shinies)),
                     Value::list(ints_to_values(c.equipped)),
                     Value::integer(c.next),
                     Value::integer(c.hatches),
                     Value::integer(c.last),
                     Value::string(c.offer),
                     Value::list(ints_to_values(c.equip_ticks)),
                     Value::list(std::move(names)),
                     Value::list(std::move(numbers))};
}

std::optional<PetCollection> pet_collection_of(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &PetsContext::collection);
    if (!kind) return std::nullopt;
    const ValueList* values = world::component_values(world, player, *kind);
    if (!values) return std::nullopt;
    return read_collection_values(*values);
}

void write_pet_collection(world::World& world, ScriptId player, const PetCollection& collection) {
    const auto kind = world::kind_of(world, &PetsContext::collection);
    if (!kind) return;
    (void)world::apply_world_op(
        world, world::op::SetComponent{player, *kind, collection_values(collection)});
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
        const double growth =
            1 + level_boost * static_cast<double>(std::max<std::int64_t>(pet->level - 1, 0));
        for (const auto& entry : kind->boosts) {
            const std::string& stat = entry.first;
            // A stat named twice in a row uses its first multiplier each time.
            const double m =
                std::find_if(kind->boosts.begin(), kind->boosts.end(), [&](const auto& b) {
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
