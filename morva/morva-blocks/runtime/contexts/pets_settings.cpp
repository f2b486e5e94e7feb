/*
 * Reads the pet and egg tables into a context and answers lookups by id from it. Pet lookups
 * return copies, so a caller may keep them apart from the context. A game without the block gets
 * default settings, no pet kinds and the same error for an egg as an unknown id would give.
 */
#include "morva/morva-blocks/runtime/contexts/pets_settings.h"

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

PetsContext resolve_pets_context(world::ContextResolver& r) {
    PetsContext c;
    c.settings = r.settings(pets_settings_table());
    for (const ValueList& row : world::block_table(r.world(), r.block(), "pets")) {
        c.kinds.push_back(read_pet_row(row));
    }
    for (const ValueList& row : world::block_table(r.world(), r.block(), "eggs")) {
        c.eggs.push_back(read_egg_row(row));
        // The parsed egg and its raw row are added together, so both lists have the same length
        // and an index into one fits the other.
        c.egg_rows.push_back(row);
    }
    c.collection = r.component("PetCollection");
    c.pet = r.component("Pet");
    c.egg_stand = r.component("EggStand");
    c.transform = r.kind("Transform");
    c.health = r.kind("Health");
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
    // The health and npcs calls are resolved through `call_if_used`, since these belong to other
    // blocks.
    c.damage = r.call_if_used("health", "damage");
    c.nearest_walkable_point = r.call_if_used("npcs", "nearest_walkable_point");
    c.find_npc_path = r.call_if_used("npcs", "find_npc_path");
    return c;
}

PetsSettings pets_settings(const world::World& world) {
    const PetsContext* c = pets_context(world);
    return c ? c->settings : pets_settings_table().defaults();
}

std::optional<PetKind> pet_kind_by_id(const world::World& world, std::string_view kind) {
    const PetsContext* c = pets_context(world);
    if (!c) return std::nullopt;
    for (const PetKind& row : c->kinds) {
        // Ids are compared exactly, and the first row wins when two share an id.
        if (row.id == kind) return row;
    }
    return std::nullopt;
}

std::vector<PetKind> pet_kinds(const world::World& world) {
    const PetsContext* c = pets_context(world);
    return c ? c->kinds : std::vector<PetKind>{};
}

std::expected<Egg, std::string> egg_by_id(const world::World& world, std::string_view egg) {
    if (const PetsContext* c = pets_context(world)) {
        for (const Egg& row : c->eggs) {
            if (row.id == egg) return row;
        }
    }
    // Reached both without the block and without a matching row; the text names the id twice, so
    // for "gold" it ends in the row to add, id = "gold".
    return std::unexpected(
        fmt::format("no egg \"{}\"; add an [[eggs]] row with id = \"{}\"", egg, egg));
}

std::uint32_t tick_rate(const world::World& world) {
    // At least 1, so the result can be used as a divisor even when the world's rate is 0.
    return std::max<std::uint32_t>(world.tick_hz, 1);
}

}  // namespace morva::blocks
