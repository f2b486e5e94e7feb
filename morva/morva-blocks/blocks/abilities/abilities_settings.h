#pragma once
// The abilities block's `[blocks.abilities]` settings: the struct and its one table, from which
// the declaration's fields, the defaults and the reader all come.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// The abilities settings the systems use; the member initialisers are the declared defaults.
struct AbilitiesSettings {
    /// The ability ids every player starts with, in button order.
    std::vector<std::string> loadout;
    /// Each player's most mana.
    double mana = 100;
    /// Mana back per second.
    double mana_regen = 5;
    bool auto_cast = true;
    bool clear_on_death = true;
    /// Most statuses active on one entity at once (built-in ones aside), 1 to 32.
    std::int64_t max_effects = 16;
    bool operator==(const AbilitiesSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<AbilitiesSettings>& abilities_settings_table();

/// The settings values (in declaration order) read through the table.
AbilitiesSettings abilities_settings(std::span<const Value> settings);

}  // namespace morva::blocks
