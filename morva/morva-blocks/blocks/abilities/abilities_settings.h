#pragma once
// The abilities block's settings as its systems read them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// Positions of the settings in the abilities declaration (a test holds them to the names).
namespace abilities_setting {
enum : std::size_t {
    mana,
    mana_regen,
    loadout,
    max_effects,
    auto_cast,
    clear_on_death,
    /// How many there are.
    count
};
}  // namespace abilities_setting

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
    /// Most statuses active on one entity at once (built-in ones aside), 1 to 32.
    std::int64_t max_effects = 16;
    bool operator==(const AbilitiesSettings&) const = default;
};

/// The settings values (in declaration order) read by name through `abilities_setting`; a
/// missing value, or one of another kind, takes its default; a loadout item that is not text
/// becomes an empty id.
AbilitiesSettings abilities_settings(std::span<const Value> settings);

}  // namespace morva::blocks
