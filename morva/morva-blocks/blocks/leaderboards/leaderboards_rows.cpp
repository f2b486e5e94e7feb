/*
 * Checks the declared board and achievement rows and reads a board's periods. Both checks start
 * from the shared id check; boards then get a pass over their periods, which row_periods extracts
 * from the raw values.
 */
#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-blocks/blocks/leaderboards/leaderboards_block.h"
#include "morva/morva-blocks/blocks/leaderboards/leaderboards_records.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/row_ids.h"

namespace morva::blocks {

using dravo::package::Issue;
using dravo::package::Issues;

std::vector<std::uint16_t> row_periods(const ValueList& row) {
    std::vector<std::uint16_t> codes;
    // Read where the row holds it: a short row lists no periods, where its record would give
    // the declared default.
    static const std::size_t periods_column = *BoardRow::table().position_of(&BoardRow::periods);
    const Value* column = item_at(row, periods_column);
    const ValueList* list = column ? column->as_list() : nullptr;
    if (!list) return codes;
    for (const Value& item : *list) {
        // Items that are not enum values are skipped, so a list holding nothing else counts as
        // empty.
        if (const auto* e = item.as_enum()) codes.push_back(e->index);
    }
    return codes;
}

Issues check_board_rows(std::string_view prefix, std::span<const ValueList> rows) {
    Issues issues = check_table_ids(prefix, rows, "board");
    for (std::size_t n = 0; n < rows.size(); ++n) {
        std::vector<std::uint16_t> codes = row_periods(rows[n]);
        // With prefix leaderboards, the third row gives leaderboards[2].periods.
        std::string path = fmt::format("{}[{}].periods", prefix, n);
        if (codes.empty()) {
            issues.push_back(
                Issue{std::move(path), "a board needs at least one period: all, daily or weekly"});
            // The path has been moved from, so the row must end here.
            continue;
        }
        // Sorting this local copy puts repeats side by side: {0, 2, 0} becomes {0, 0, 2}, which
        // adjacent_find reports once.
        std::sort(codes.begin(), codes.end());
        if (std::adjacent_find(codes.begin(), codes.end()) != codes.end()) {
            issues.push_back(Issue{std::move(path), "each period is listed once"});
        }
    }
    return issues;
}

Issues check_achievement_rows(std::string_view prefix, std::span<const ValueList> rows) {
    return check_table_ids(prefix, rows, "achievement");
}

}  // namespace morva::blocks
