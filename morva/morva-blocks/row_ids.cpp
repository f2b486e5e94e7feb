/*
 * Tests a row's first cell as its id, format first, so a malformed id is not recorded as seen; the
 * record lasts across calls.
 */
#include "morva/morva-blocks/row_ids.h"

#include <fmt/format.h>

#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-blocks/settings_rules.h"

namespace morva::blocks {

std::optional<std::string> RowIds::check(const schema::ValueList& row) {
    std::string_view id = text_of(item_at(row, 0));
    if (!is_plain_id(id)) return fmt::format("a {} id is [a-z0-9_]{{1,32}}", what_);
    if (!seen_.emplace(id).second) return fmt::format("duplicate {} id \"{}\"", what_, id);
    return std::nullopt;
}

}  // namespace morva::blocks
