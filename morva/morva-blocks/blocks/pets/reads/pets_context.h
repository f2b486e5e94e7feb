#pragma once
// The pets block's context in a world: its settings, its `[[pets]]` and `[[eggs]]` rows as
// completed records, its kinds, the handles of its events and of the functions it calls; built
// once per world when its blocks are set and never changed after. Every read here answers a
// reference or a pointer into the context: nothing is copied per call or per tick.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/pets/pets_rows.h"
#include "morva/morva-blocks/blocks/pets/pets_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

struct PetsContext {
    PetsSettings settings;
    /// The `[[pets]]` and `[[eggs]]` rows, read once and completed, in row order.
    std::vector<PetKind> kinds;
    std::vector<Egg> eggs;
    world::KindIndex collection = 0, pet = 0, egg_stand = 0;
    std::optional<world::KindIndex> transform, health;
    /// The position of the `current` field of `Health`, when the world has the kind.
    std::optional<std::size_t> health_current;
    world::EventHandle offered, hatched, given, refused, equipped, unequipped, leveled_up, removed,
        opened, loaded;
    /// The health block's Damaged, which sends combat pets after the attacker; a handle naming
    /// no event when the game has no health block.
    world::EventHandle damaged;
    /// Combat pets hit through the health block; pets find paths through the npcs block.
    std::optional<world::BlockFunctionHandle> damage, nearest_walkable_point, find_npc_path;
};

/// Builds the context of the world's pets block.
PetsContext resolve_pets_context(world::ContextResolver& r);

/// The world's pets context; null when the game does not use the block.
inline const PetsContext* pets_context(const world::World& world) {
    return world::block_context<PetsContext>(world);
}

/// The settings of the world's pets block (the defaults when the game does not use it).
const PetsSettings& pets_settings(const world::World& world);

/// The first `[[pets]]` row with that id; null when no row has it.
const PetKind* pet_kind_by_id(const world::World& world, std::string_view kind);

/// Every `[[pets]]` row, in row order.
std::span<const PetKind> pet_kinds(const world::World& world);

/// The first `[[eggs]]` row with that id; null when no row has it.
const Egg* egg_by_id(const world::World& world, std::string_view egg);

/// "no egg \"{}\"; add an [[eggs]] row with id = \"{}\"".
std::string no_egg_text(std::string_view egg);

/// The world's tick rate, 0 counting as 1.
std::uint32_t tick_rate(const world::World& world);

}  // namespace morva::blocks
