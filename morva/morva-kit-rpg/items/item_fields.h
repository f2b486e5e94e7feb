#pragma once
// The role-playing fields of an `[[items]]` row as the rules' item record: read with every
// problem at its key's path (the kit's row check of the items table), or with the problems
// dropped when the database is built.

#include <string_view>
#include <vector>

#include "dravo/dravo-package/bundle/bundle_records.h"
#include "dravo/dravo-package/values/data_value.h"
#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/item_def.h"
#include "morva/morva-rpg/database/rows.h"

namespace morva::kit_rpg {

/// The item record of a bundle's role-playing fields (`id` and `name` left empty).
rpg::ItemRow item_row_of(const dravo::package::RpgRowDto& fields);

/// The row's fields; its problems are appended at `path` + "." + key.
rpg::ItemRow parse_rpg_items(const dravo::package::DataMap& row, std::string_view path,
                             dravo::package::Issues& problems);

/// The kit's check of one `[[items]]` row: only the problems.
void check_item_row(const dravo::package::DataMap& row, std::string_view path,
                    dravo::package::Issues& problems);

/// Whether two lists of item definitions agree item by item in id, name, icon, cooldown,
/// rarity, description and row (the kit builds its database again when they do not).
bool same_item_definitions(const std::vector<dravo::package::ItemDef>& a,
                           const std::vector<dravo::package::ItemDef>& b);

}  // namespace morva::kit_rpg
