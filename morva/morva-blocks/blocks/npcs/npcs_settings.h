#pragma once
// The npcs block's `[blocks.npcs]` settings: the struct and its one table, from which the
// declaration's fields, the defaults and the reader all come. The per-kind lists are held as
// given, item by item, so that the n-th item of each belongs to the n-th kind.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct NpcsSettings {
    schema::ValueList kinds, behaviours, health, speed, weapons, aggro, leash, team, outfits, names,
        flee_at;
    std::int64_t max_npcs = 0;
    double corpse_seconds = 0;
    bool wave_hud = false;
    double wave_rate = 0;
    bool talk = false;
    schema::ValueList scale;
    bool floors = false;
    schema::ValueList models;
    bool operator==(const NpcsSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<NpcsSettings>& npcs_settings_table();

}  // namespace morva::blocks
