#pragma once
// The pets block's `[[pets]]` and `[[eggs]]` row checks, the boost entries of a pet row and the
// ten built-in pet models.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "dravo/dravo-package/issue.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The ten built-in pet figures, in their fixed order.
std::span<const std::string_view> builtin_pet_models();

/// Whether a model is none of the ten built-in pet figures (cat, dog, bunny, fox, owl, dragon,
/// slime, bee, panda, unicorn), so that it must come from the stock 3D library.
bool is_custom_pet_model(std::string_view model);

/// A boost entry "stat:multiplier": a plain stat name and a finite number from 0 to 1000 (white
/// space around it allowed); none when it does not read.
std::optional<std::pair<std::string, double>> parse_boost_entry(std::string_view entry);

/// The row check of `[[pets]]`: plain, unrepeated ids, then models (a built-in figure or a
/// plain stock id) and every boost entry that does not read.
dravo::package::Issues check_pet_row(std::string_view table, std::span<const ValueList> rows);

/// The row check of `[[eggs]]`: plain, unrepeated ids, then a loot table name that is plain.
dravo::package::Issues check_egg_row(std::string_view table, std::span<const ValueList> rows);

}  // namespace morva::blocks
