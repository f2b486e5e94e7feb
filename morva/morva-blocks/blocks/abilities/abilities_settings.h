#pragma once
// The abilities block's settings as its systems read them.

#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The abilities settings the systems use.
struct AbilitiesSettings {
    /// The ability ids every player starts with, in button order.
    std::vector<std::string> loadout;
    /// Each player's most mana.
    double mana = 100;
    /// Mana back per second.
    double mana_regen = 5;
    bool auto_cast = true;
    bool clear_on_death = true;
    bool operator==(const AbilitiesSettings&) const = default;
};

/// The settings values (in declaration order) read by position; a missing value, or one of
/// another kind, takes its default; a loadout item that is not text becomes an empty id.
AbilitiesSettings abilities_settings(std::span<const Value> settings);

}  // namespace morva::blocks
