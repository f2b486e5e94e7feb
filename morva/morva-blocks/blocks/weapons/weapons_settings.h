#pragma once
// The weapons block's `[blocks.weapons]` settings: the struct and its one table, from which the
// declaration's fields and the reader come; the member initialisers are the defaults. The
// per-weapon lists are kept as values, position by position, so an item that is missing or of
// another kind gives that one weapon its default (see `weapon_def`).

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct WeaponsSettings {
    /// The weapon names; the other lists give each weapon's value at the same position.
    ValueList weapons = {Value::string("pistol")};
    ValueList damage, rate, ammo, reload, range;
    bool friendly_fire = false;
    bool apply_damage = true;
    bool auto_reload = true;
    ValueList kinds, pellets, spread, bloom, recoil, falloff, headshot, speed, radius, swing, arc;
    bool as_items = false;
    bool aim_assist = true;
    bool damage_numbers = true;
    ValueList color, size, models;
    bool operator==(const WeaponsSettings&) const = default;
    static const FieldTable<WeaponsSettings>& table();
};

/// The settings' table, in declaration order (`WeaponsSettings::table()`).
inline const FieldTable<WeaponsSettings>& weapons_settings_table() {
    return WeaponsSettings::table();
}

}  // namespace morva::blocks
