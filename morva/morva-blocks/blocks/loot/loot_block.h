#pragma once
// The loot block: named loot tables rolled into items.

#include <span>
#include <string_view>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `loot` block's declaration, built anew at each call.
BlockDescriptor declare_loot_block();

/// The row check of `[[loot]]`: per row in order, a bad or repeated id and each guaranteed
/// text that is no item spec, at "{table}[{row}].{column}".
dravo::package::Issues check_loot_rows(std::string_view table, std::span<const ValueList> rows);

/// The row check of `[[loot_entries]]`: per row in order, a bad table name, a bad item id,
/// `max` below `min`, and a table's 33rd entry.
dravo::package::Issues check_loot_entry_rows(std::string_view table,
                                             std::span<const ValueList> rows);

}  // namespace morva::blocks
