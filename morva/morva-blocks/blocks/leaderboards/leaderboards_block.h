#pragma once
// The leaderboards block: ranked boards of players' stats, badges and a daily login streak.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The `leaderboards` block's declaration, built anew at each call.
BlockDescriptor declare_leaderboards_block();

/// The row check of `[[leaderboards]]`: the id problems, then at most one periods problem per row.
dravo::package::Issues check_board_rows(std::string_view prefix, std::span<const ValueList> rows);

/// The row check of `[[achievements]]`: the id problems.
dravo::package::Issues check_achievement_rows(std::string_view prefix,
                                              std::span<const ValueList> rows);

/// The period codes (0 all, 1 daily, 2 weekly) of a `[[leaderboards]]` row, in order: the enum
/// items of its periods column; empty when the row has no such column or it is not a list.
std::vector<std::uint16_t> row_periods(const ValueList& row);

}  // namespace morva::blocks
