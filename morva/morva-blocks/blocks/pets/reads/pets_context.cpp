#include "morva/morva-blocks/blocks/pets/reads/pets_context.h"

#include <fmt/format.h>

#include <algorithm>

namespace morva::blocks {

PetsContext resolve_pets_context(world::ContextResolver& r) {
    PetsContext c;
    c.settings = r.settings(pets_settings_table());
    for (PetKind& kind : r.rows("pets", PetKind::table()))
        c.kinds.push_back(complete_pet_kind(std::move(kind)));
    for (Egg& egg : r.rows("eggs", Egg::table())) c.eggs.push_back(complete_egg(std::move(egg)));
    c.collection = r.component("PetCollection");
    c.pet = r.component("Pet");
    c.egg_stand = r.component("EggStand");
    c.transform = r.kind("Transform");
    c.health = r.kind("Health");
    if (c.health) c.health_current = r.field(*c.health, "current");
    c.offered = r.event("Offered");
    c.hatched = r.event("Hatched");
    c.given = r.event("Given");
    c.refused = r.event("Refused");
    c.equipped = r.event("Equipped");
    c.unequipped = r.event("Unequipped");
    c.leveled_up = r.event("LeveledUp");
    c.removed = r.event("Removed");
    c.opened = r.event("Opened");
    c.loaded = r.event("Loaded");
    c.damaged = r.event_of("health", "Damaged").value_or(world::EventHandle{});
    c.damage = r.call_if_used("health", "damage");
    c.nearest_walkable_point = r.call_if_used("npcs", "nearest_walkable_point");
    c.find_npc_path = r.call_if_used("npcs", "find_npc_path");
    return c;
}

const PetsSettings& pets_settings(const world::World& world) {
    static const PetsSettings defaults;
    const PetsContext* c = pets_context(world);
    return c ? c->settings : defaults;
}

const PetKind* pet_kind_by_id(const world::World& world, std::string_view kind) {
    for (const PetKind& row : pet_kinds(world)) {
        if (row.id == kind) return &row;
    }
    return nullptr;
}

std::span<const PetKind> pet_kinds(const world::World& world) {
    const PetsContext* c = pets_context(world);
    return c ? std::span<const PetKind>(c->kinds) : std::span<const PetKind>();
}

const Egg* egg_by_id(const world::World& world, std::string_view egg) {
    if (const PetsContext* c = pets_context(world)) {
        for (const Egg& row : c->eggs) {
            if (row.id == egg) return &row;
        }
    }
    return nullptr;
}

std::string no_egg_text(std::string_view egg) {
    return fmt::format("no egg \"{}\"; add an [[eggs]] row with id = \"{}\"", egg, egg);
}

std::uint32_t tick_rate(const world::World& world) {
    return std::max<std::uint32_t>(world.tick_hz, 1);
}

}  // namespace morva::blocks
