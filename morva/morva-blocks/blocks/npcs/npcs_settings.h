#pragma once
// The npcs block's `[blocks.npcs]` settings: the struct and its one table, from which the
// declaration's fields, the defaults and the reader all come. The per-kind lists are held as
// given, item by item, so that the n-th item of each belongs to the n-th kind. The member
// initialisers are the defaults.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct NpcsSettings {
    schema::ValueList kinds{schema::Value::string("zombie")};
    schema::ValueList behaviours, health, speed, weapons, aggro, leash, team, outfits, names,
        flee_at;
    std::int64_t max_npcs = 60;
    double corpse_seconds = 2;
    bool wave_hud = true;
    double wave_rate = 2;
    bool talk = true;
    schema::ValueList scale;
    bool floors = false;
    schema::ValueList models;
    bool operator==(const NpcsSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<NpcsSettings>& npcs_settings_table();

}  // namespace morva::blocks
