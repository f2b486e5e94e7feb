/*
 * The shared id rules for settings and table rows: the syntax test, a label made from an id, and a
 * row check that applies the syntax test before looking for repeats.
 */
#include "morva/morva-blocks/settings/settings_rules.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/row_ids.h"

namespace morva::blocks {

using dravo::package::Issues;
using schema::ValueList;

bool is_plain_id(std::string_view text) {
    if (text.empty() || text.size() > 32) return false;
    for (char c : text) {
        // Compares plain character ranges, so the answer does not depend on the locale; capitals
        // and bytes outside ASCII fail.
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string humanize_id(std::string_view id) {
    std::string label(id);
    std::replace(label.begin(), label.end(), '_', ' ');
    // Runs after the underscores were replaced, so "_door" becomes " door" with no capital.
    if (!label.empty() && label[0] >= 'a' && label[0] <= 'z') label[0] = char(label[0] - 'a' + 'A');
    return label;
}

Issues check_plain_id_rows(std::string_view table, std::span<const ValueList> rows,
                           std::string_view noun, bool repeat_says_id) {
    Issues issues;
    std::vector<std::string> seen;
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const std::string id(field_of(rows[n], &IdColumn::id));
        const std::string path = fmt::format("{}[{}].id", table, n);
        if (!is_plain_id(id)) {
            issues.push_back({path, fmt::format("a {} id is [a-z0-9_]{{1,32}}", noun)});
        } else if (holds_text(seen, id)) {
            issues.push_back({path, fmt::format("duplicate {}{} \"{}\"", noun,
                                                repeat_says_id ? " id" : "", id)});
        } else {
            seen.push_back(id);
        }
    }
    return issues;
}

}  // namespace morva::blocks
