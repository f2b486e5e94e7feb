#pragma once
// The game action each `[[abilities]]` row declares, and the row check of the table.

#include <span>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/action_def.h"
#include "dravo/dravo-package/issue.h"
#include "morva/morva-blocks/blocks/abilities/ability_rows.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// One game action per row, in row order: the ability's id, label (the id when empty) and icon
/// (its kind's when empty), its key (the next free one of q, x, z, v, c, g, t, y when the row
/// sets none), priority by row position (1 to 9) and the right-hand slot.
std::vector<dravo::package::ActionDef> ability_action_defs(std::span<const AbilityRow> rows);

/// The row check of `[[abilities]]`: at most one problem per row, at "{path}[{row}]": a built-in
/// action's id, the first rule its game action breaks, an earlier row's id, or an area or buff
/// ability without an effect.
dravo::package::Issues check_ability_rows(std::string_view path, std::span<const ValueList> rows);

}  // namespace morva::blocks
