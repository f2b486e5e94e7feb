#pragma once
// The checks that refuse a role-playing game whose data does not hold together: the row
// checks of the rpg block's five tables (ids, built-in skills, empty lists, enemy rules), the
// cross-table check of names one table gives another (run with the game's block entries), and
// the checks of one item row's role-playing keys and of one item's role-playing values.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/item_def.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// Row checks: `prefix` is the manifest's name, ": " and the table's name.
dravo::package::Issues check_hero_rows(std::string_view prefix, std::span<const ValueList> rows);
dravo::package::Issues check_enemy_rows(std::string_view prefix, std::span<const ValueList> rows);
dravo::package::Issues check_skill_rows(std::string_view prefix, std::span<const ValueList> rows);
dravo::package::Issues check_troop_rows(std::string_view prefix, std::span<const ValueList> rows);
dravo::package::Issues check_encounter_rows(std::string_view prefix,
                                            std::span<const ValueList> rows);

/// The references between the rpg tables, the statuses and the start party; nothing without
/// an rpg block.
dravo::package::Issues check_rpg_tables(std::span<const BlockConfig> configs);

/// The problems of one `[[items]]` row's role-playing keys, each at `path` + "." + its key.
void check_rpg_item_row(const dravo::package::DataMap& row, const std::string& path,
                        dravo::package::Issues& problems);

/// The first rule one item's role-playing values break, or none.
std::optional<std::string> check_item_values(const dravo::package::ItemDef& item);

}  // namespace morva::blocks
