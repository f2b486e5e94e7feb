#pragma once
// The pets block's rows as the checks and the pets code read them, the rewrites of `[[pets]]`
// and `[[eggs]]` rows before they are fitted, and the settings check of eggs and combat pets.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/manifest.h"
#include "dravo/dravo-package/values/data_value.h"
#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// One `[[pets]]` row: the row's fields through its table, then the fallbacks that
/// `complete_pet_kind` fills in.
struct PetKind {
    std::string id;
    /// The humanized id when the row leaves it empty.
    std::string name;
    /// "cat" when the row leaves it empty.
    std::string model = "cat";
    /// The model when it is a built-in figure, else "paw", when the row leaves it empty.
    std::string icon;
    /// 0 (common) to 4 (legendary).
    std::uint8_t rarity = 0;
    /// The row's "stat:multiplier" texts.
    std::vector<std::string> boost;
    bool combat = false;
    double damage = 10;
    /// The boost entries that read, in row order (a stat may come more than once).
    std::vector<std::pair<std::string, double>> boosts;
    bool operator==(const PetKind&) const = default;
    static const FieldTable<PetKind>& table();
};

/// One `[[eggs]]` row, with the fallbacks that `complete_egg` fills in.
struct Egg {
    std::string id;
    /// The humanized id when the row leaves it empty.
    std::string name;
    /// Coins.
    std::int64_t price = 100;
    /// The loot table the egg hatches from; the egg's id when the row leaves it empty.
    std::string loot;
    /// "egg" when the row leaves it empty.
    std::string icon = "egg";
    bool operator==(const Egg&) const = default;
    static const FieldTable<Egg>& table();
};

/// Fills in a read row's fallbacks (name, model, icon, rarity held to 4) and its boosts.
PetKind complete_pet_kind(PetKind kind);
Egg complete_egg(Egg egg);

/// A `[[pets]]` row (values in column order) read and completed; never fails.
PetKind read_pet_row(std::span<const Value> row);

/// An `[[eggs]]` row (values in column order) read and completed; never fails.
Egg read_egg_row(std::span<const Value> row);

/// A `[[pets]]` row's `boost` table becomes the list of "key:value" texts ("key:?" for a value
/// that is not a number).
void rewrite_pet_row(dravo::package::DataValue& row, std::string_view row_path,
                     dravo::package::Issues& problems);

/// An `[[eggs]]` row loses its `robux`, `currency` and `credits` keys, with a problem each:
/// eggs cost coins only.
void rewrite_egg_row(dravo::package::DataValue& row, std::string_view row_path,
                     dravo::package::Issues& problems);

/// The eggs' loot tables, the credits rule and the combat-pet warning.
void check_pets_settings(std::span<BlockConfig> configs,
                         std::span<const dravo::package::BlockPin> pins,
                         dravo::package::Issues& problems, dravo::package::Issues& warnings);

}  // namespace morva::blocks
