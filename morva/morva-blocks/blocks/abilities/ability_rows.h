#pragma once
// The abilities block's rows as the checks and the combat code read them, the status names a
// game may use, and the settings check of abilities, their statuses and weapons.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/declared_move.h"
#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// What an ability does when cast; the numbers are the `kind` column's variants.
enum class AbilityKind : std::uint8_t { dash, heal, projectile, area, shield, buff, custom, blink };

/// One `[[abilities]]` row as its table reads it, one member per column in order (the kind by
/// its variant index, "custom"); `complete_ability_row` makes the row the block reads of it.
struct AbilityFields {
    std::string id;
    std::string label;
    std::string icon;
    std::string key;
    std::uint16_t kind = static_cast<std::uint16_t>(AbilityKind::custom);
    double cooldown = 1;
    double cost = 0;
    double power = 0;
    std::string effect;
    double duration = 5;
    std::int64_t charges = 1;
    std::string weapon;
    /// Black for none.
    schema::Rgb color;
    /// A declared move's record value (see declared_move.h).
    Value move = declared_move_default();
    bool operator==(const AbilityFields&) const = default;
    static const FieldTable<AbilityFields>& table();
};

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
    /// The row's colour; none when it is black.
    std::optional<schema::Rgb> colour;
    bool operator==(const AbilityRow&) const = default;
};

/// The row the block reads of the table's read: the kind (custom for an unknown variant), the
/// weapon (the id when empty), the move and the colour.
AbilityRow complete_ability_row(const AbilityFields& fields);

/// An `[[abilities]]` row (values in column order) read through its table and completed; never
/// fails.
AbilityRow read_ability_row(std::span<const Value> row);

/// Every row read so, in row order.
std::vector<AbilityRow> read_ability_rows(std::span<const ValueList> rows);

/// The first row with that id; null when no row has it.
const AbilityRow* ability_row_with_id(std::span<const AbilityRow> rows, std::string_view id);

/// Whether a status of that name exists: "shielded" and "protected" always, else a
/// `[[status]]` row whose id is the name.
bool is_known_status(std::span<const ValueList> status_rows, std::string_view name);

/// Each ability's effect is a known status, each projectile ability fires a projectile weapon
/// of the weapons block, and each loadout entry names an ability.
void check_abilities_settings(std::span<BlockConfig> configs,
                              std::span<const dravo::package::BlockPin> pins,
                              dravo::package::Issues& problems, dravo::package::Issues& warnings);

}  // namespace morva::blocks
