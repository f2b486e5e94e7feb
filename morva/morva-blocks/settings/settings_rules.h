#pragma once
// What blocks' settings steps share: the id rules, labels made from ids, the plain-id row
// check.

#include <span>
#include <string>
#include <string_view>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/name_rules.h"
#include "dravo/dravo-package/values/data_value.h"
#include "morva/morva-schema/value.h"
#include "morva/morva-tilemap/read.h"

namespace morva::blocks {

/// Whether a text is an id of 1 to 32 bytes, each `a`-`z`, `0`-`9` or `_`.
bool is_plain_id(std::string_view text);

/// A display label made from an id: underscores become spaces and a lower-case first letter
/// is put in upper case ("stone_wall" gives "Stone wall").
std::string humanize_id(std::string_view id);

/// Whether a text is a map id: the map files' own rule.
inline bool valid_map_id(std::string_view id) { return morva::tilemap::is_map_id(id); }

/// The row check of a table whose first column is a plain id: each bad id gives "a {noun} id
/// is [a-z0-9_]{1,32}" and each good id an earlier row had gives `duplicate {noun} id "{}"`
/// (`duplicate {noun} "{}"` without `repeat_says_id`), at "{table}[{row}].id", in row order.
dravo::package::Issues check_plain_id_rows(std::string_view table,
                                           std::span<const schema::ValueList> rows,
                                           std::string_view noun, bool repeat_says_id = true);

}  // namespace morva::blocks
