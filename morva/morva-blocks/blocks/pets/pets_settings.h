#pragma once
// The pets block's `[blocks.pets]` settings: the struct and its one table, from which the
// declaration's fields and the reader come; the member initialisers are the defaults.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct PetsSettings {
    /// Pets out at once.
    std::int64_t equip_slots = 3;
    /// Pets a player can own.
    std::int64_t storage = 50;
    std::int64_t max_level = 25;
    /// Experience each equipped pet gains a second.
    std::int64_t xp_per_second = 1;
    /// The experience from level 1 to 2; each level costs level^1.5 times it.
    std::int64_t base_xp = 20;
    /// How much more a pet's boost gives per level past 1.
    double level_boost = 0.1;
    /// Metres from the owner to a following pet.
    float follow_distance = 2;
    bool follow = true;
    /// Percent of hatches that come out shiny.
    double shiny_percent = 1;
    /// Whether the Pets action and screen are shown.
    bool ui = true;
    bool operator==(const PetsSettings&) const = default;
    static const FieldTable<PetsSettings>& table();
};

/// The settings' table, in declaration order (`PetsSettings::table()`).
inline const FieldTable<PetsSettings>& pets_settings_table() { return PetsSettings::table(); }

}  // namespace morva::blocks
