/*
 * Checks the id column of a table row by row. `check_table_ids` feeds the rows in order to one
 * `RowIds`, which carries the ids seen so far, and turns its answers into issues with the row's
 * path. The seen ids are not cleared, so a `RowIds` should serve a single table.
 */
#include "morva/morva-blocks/settings/row_ids.h"

#include <fmt/format.h>

#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/settings_rules.h"

namespace morva::blocks {

const FieldTable<IdColumn>& IdColumn::table() {
    // Built once, on the first call, and shared afterwards.
    static const auto table = field_table<IdColumn>(field("id", &IdColumn::id, declare::text(32)));
    return table;
}

std::optional<std::string> RowIds::check(const schema::ValueList& row) {
    const std::string_view id = field_of(row, &IdColumn::id);
    if (!is_plain_id(id)) {
        if (what_.empty()) return "an id is [a-z0-9_]{1,32}";
        return fmt::format("a {} id is [a-z0-9_]{{1,32}}", what_);
    }
    // `emplace` tests and remembers in one step: its second result is false when the id was
    // already there.
    if (!seen_.emplace(id).second) {
        if (what_.empty()) return fmt::format("duplicate id \"{}\"", id);
        return fmt::format("duplicate {} id \"{}\"", what_, id);
    }
    return std::nullopt;
}

dravo::package::Issues check_table_ids(std::string_view prefix,
                                       std::span<const schema::ValueList> rows,
                                       std::string_view what) {
    dravo::package::Issues issues;
    RowIds ids(what);
    for (std::size_t n = 0; n < rows.size(); ++n) {
        if (auto problem = ids.check(rows[n])) {
            issues.push_back({fmt::format("{}[{}].id", prefix, n), std::move(*problem)});
        }
    }
    return issues;
}

}  // namespace morva::blocks
