#pragma once
// The pets block's `[blocks.pets]` settings: the struct and its one table, from which the
// declaration's fields, the defaults and the reader all come.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct PetsSettings {
    std::int64_t equip_slots = 0;
    std::int64_t storage = 0;
    std::int64_t max_level = 0;
    std::int64_t xp_per_second = 0;
    std::int64_t base_xp = 0;
    double level_boost = 0;
    float follow_distance = 0;
    bool follow = false;
    double shiny_percent = 0;
    bool ui = false;
    bool operator==(const PetsSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<PetsSettings>& pets_settings_table();

}  // namespace morva::blocks
