/*
 * Checks the rows of the two loot config tables. Each function walks its rows once, reads each
 * through its record and appends an issue per broken rule instead of stopping, so one pass reports
 * them together. An empty result means no rule was broken. The counters and seen ids are local to
 * a call, and neither check compares one config table with the other.
 */
#include <fmt/format.h>

#include <map>
#include <set>

#include "morva/morva-blocks/blocks/inventory/item_spec.h"
#include "morva/morva-blocks/blocks/loot/loot_block.h"
#include "morva/morva-blocks/blocks/loot/loot_records.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/settings_rules.h"

namespace morva::blocks {

using dravo::package::Issue;
using dravo::package::Issues;

namespace {

// A loot table holds at most this many entries.
constexpr std::size_t most_entries = 32;

}  // namespace

Issues check_loot_rows(std::string_view table, std::span<const ValueList> rows) {
    Issues issues;
    // Owns copies of the ids, because `id` below only views a `row` that is gone after its
    // iteration.
    std::set<std::string, std::less<>> seen;
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const LootHeadRow row = read_record<LootHeadRow>(rows[n]);
        const std::string at_id = fmt::format("{}[{}].id", table, n);
        const std::string_view id = row.id;
        // A malformed id never enters `seen`, so repeating it gives the format issue again and not
        // a duplicate one.
        if (!is_plain_id(id)) {
            issues.push_back(Issue{at_id, "a loot table id is [a-z0-9_]{1,32}"});
        } else if (!seen.emplace(id).second) {
            issues.push_back(Issue{at_id, fmt::format("duplicate loot table \"{}\"", id)});
        }
        // The path has no index within the list; the quoted text in the message tells which spec
        // is meant.
        for (const std::string& spec : row.guaranteed) {
            if (parse_item_spec(spec)) continue;
            issues.push_back(Issue{
                fmt::format("{}[{}].guaranteed", table, n),
                fmt::format("\"{}\" is not an item spec (\"bone\", \"bone:2\" or \"bone:1-3\")",
                            spec)});
        }
    }
    return issues;
}

Issues check_loot_entry_rows(std::string_view table, std::span<const ValueList> rows) {
    Issues issues;
    std::map<std::string, std::size_t, std::less<>> per_table;
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const LootEntryRow row = read_record<LootEntryRow>(rows[n]);
        auto at = [&](std::string_view column) {
            return fmt::format("{}[{}].{}", table, n, column);
        };
        const std::string_view name = row.table_name;
        if (!is_plain_id(name)) {
            issues.push_back(Issue{at("table"), "name the loot table: [a-z0-9_]{1,32}"});
        }
        const std::string_view item = row.item;
        // An empty item is valid and stands for an entry that draws nothing.
        if (!item.empty() && !is_plain_id(item)) {
            issues.push_back(
                Issue{at("item"), "an item id is [a-z0-9_]{1,32}, or \"\" for nothing"});
        }
        // Equal values pass. A row that sets `min` to 5 and leaves out `max` is reported, as `max`
        // defaults to 1.
        if (row.max < row.min) {
            issues.push_back(Issue{at("max"), "max is below min"});
        }
        // Testing for equality, not for more, gives one issue per table: the 33rd row reports it
        // and the 34th stays silent. Malformed names are counted as well.
        if (++per_table[std::string(name)] == most_entries + 1) {
            issues.push_back(Issue{
                at("table"),
                fmt::format("loot table \"{}\" has more than {} entries", name, most_entries)});
        }
    }
    return issues;
}

}  // namespace morva::blocks
