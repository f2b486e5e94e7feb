#pragma once
// The pets block's settings as every pets step reads them (afresh at each use, never cached),
// and its `[[pets]]` and `[[eggs]]` rows looked up by id in the running world.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/pets/pets_rows.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The `[blocks.pets]` settings, defaults filled in and bounded.
struct PetsSettings {
    /// 1 to 8.
    std::int64_t equip_slots = 3;
    /// 1 to 200.
    std::int64_t storage = 50;
    /// At least 1.
    std::int64_t max_level = 25;
    /// At least 0.
    std::int64_t xp_per_second = 1;
    /// At least 1.
    std::int64_t base_xp = 20;
    double level_boost = 0.1;
    double shiny_percent = 1;
    float follow_distance = 2;
    bool follow = true;
    bool ui = true;
    bool operator==(const PetsSettings&) const = default;
};

/// The settings of a resolved settings list (one value per declared setting, in order): a
/// value missing or of another kind takes its default.
PetsSettings read_pets_settings(std::span<const Value> values);

/// The settings of the world's pets block (the defaults when the game does not use it).
PetsSettings pets_settings(const world::World& world);

/// The first `[[pets]]` row with that id; none when no row has it.
std::optional<PetKind> pet_kind_by_id(const world::World& world, std::string_view kind);

/// Every `[[pets]]` row, in row order.
std::vector<PetKind> pet_kinds(const world::World& world);

/// The first `[[eggs]]` row with that id, or "no egg \"{}\"; add an [[eggs]] row with id =
/// \"{}\"".
std::expected<Egg, std::string> egg_by_id(const world::World& world, std::string_view egg);

/// The world's tick rate, 0 counting as 1.
std::uint32_t tick_rate(const world::World& world);

}  // namespace morva::blocks
