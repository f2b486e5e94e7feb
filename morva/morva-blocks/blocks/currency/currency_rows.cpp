/*
 * Checks the currency rows in order and reports at most one issue for each, the first that its
 * chain of tests meets. Ids seen so far are kept in a set, so a duplicate is reported at the later
 * row.
 */
#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "morva/morva-blocks/blocks/currency/currency_block.h"
#include "morva/morva-blocks/blocks/currency/currency_records.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/settings_rules.h"

namespace morva::blocks {

using dravo::package::Issue;
using dravo::package::Issues;

Issues check_currency_rows(std::string_view prefix, std::span<const ValueList> rows) {
    Issues issues;
    std::set<std::string, std::less<>> earlier;
    for (std::size_t n = 0; n < rows.size(); ++n) {
        CurrencyDef row = read_record<CurrencyDef>(rows[n]);
        std::string id = std::move(row.id);
        // Raised as completed_currency does, so start 1 with max 0 passes here.
        const std::int64_t max = std::max<std::int64_t>(row.max, 1);
        const std::int64_t start = row.start;
        std::string message;
        if (!is_plain_id(id)) {
            message = fmt::format("\"{}\" is not a currency id ([a-z0-9_], 1 to 32 bytes)", id);
        } else if (id == "coin" || id == "coins") {
            message = fmt::format("\"{}\" is the Wallet's name: pick another id", id);
        } else if (earlier.contains(id)) {
            message = fmt::format("duplicate currency id \"{}\"", id);
        } else if (start > max) {
            message = fmt::format("{}: `start` is above `max`", id);
        }
        if (!message.empty()) {
            issues.push_back(Issue{fmt::format("{}[{}]", prefix, n), std::move(message)});
        }
        // Rows with a problem are remembered too, so an id whose first row failed still counts as
        // taken. The move comes last, after the messages have used the id.
        earlier.insert(std::move(id));
    }
    return issues;
}

}  // namespace morva::blocks
