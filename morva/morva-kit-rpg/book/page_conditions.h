#pragma once
// The conditions of a map-event page, from the raw `conditions` value of its map file: flags,
// a variable's least value, items held and heroes in the party. A bad key or `var` is left
// out with an issue; a value that is no table gives the page no conditions at all.

#include <string_view>
#include <vector>

#include "dravo/dravo-package/values/data_value.h"
#include "dravo/dravo-package/issue.h"
#include "morva/morva-kit-rpg/book/event_book.h"

namespace morva::kit_rpg {

/// The conditions; issues go under `path` (the page path + ".conditions").
std::vector<PageCondition> read_page_conditions(const dravo::package::DataValue& raw,
                                                std::string_view path,
                                                dravo::package::Issues& issues);

}  // namespace morva::kit_rpg
