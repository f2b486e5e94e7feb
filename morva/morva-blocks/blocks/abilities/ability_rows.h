#pragma once
// The abilities block's rows as the checks and the combat code read them, the status names a
// game may use, and the settings check of abilities, their statuses and weapons.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/declared_move.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// What an ability does when cast.
enum class AbilityKind : std::uint8_t { dash, heal, projectile, area, shield, buff, custom, blink };

/// One `[[abilities]]` row as the block reads it.
struct AbilityRow {
    std::string id;
    std::string label;
    std::string icon;
    std::string key;
    AbilityKind kind = AbilityKind::custom;
    /// Seconds between charges.
    double cooldown = 1;
    /// Mana.
    double cost = 0;
    double power = 0;
    /// The status the ability applies; empty for none.
    std::string effect;
    /// Seconds the effect lasts.
    double duration = 5;
    std::int64_t charges = 1;
    /// The weapon a projectile ability fires; the ability's own id when the row leaves it empty.
    std::string weapon;
    /// The move every cast gives the caster; the neutral move when the row has none.
    DeclaredMove move;
};

/// An `[[abilities]]` row (values in column order) read by position; never fails.
AbilityRow read_ability_row(std::span<const Value> row);

/// Whether a status of that name exists: "shielded" and "protected" always, else a
/// `[[status]]` row whose id is the name.
bool is_known_status(std::span<const ValueList> status_rows, std::string_view name);

/// Each ability's effect is a known status, each projectile ability fires a projectile weapon
/// of the weapons block, and each loadout entry names an ability.
void check_abilities_settings(std::span<BlockConfig> configs,
                              std::span<const dravo::package::BlockPin> pins,
                              dravo::package::Issues& problems, dravo::package::Issues& warnings);

}  // namespace morva::blocks
