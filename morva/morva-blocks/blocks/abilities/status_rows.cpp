#include <fmt/format.h>

#include <set>

#include "morva/morva-blocks/blocks/abilities/abilities_block.h"
#include "morva/morva-blocks/blocks/abilities/status_defs.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/settings_rules.h"

namespace morva::blocks {

using dravo::package::Issue;
using dravo::package::Issues;

Issues check_status_rows(std::string_view prefix, std::span<const ValueList> rows) {
    Issues issues;
    std::set<std::string, std::less<>> earlier;
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const std::string id(field_of(rows[n], &StatusFields::id));
        std::string message;
        if (!is_plain_id(id)) {
            message = fmt::format("status id \"{}\" must match [a-z0-9_]{{1,32}}", id);
        } else if (id == "shielded" || id == "protected") {
            message = fmt::format("\"{}\" is a built-in status", id);
        } else if (earlier.contains(id)) {
            message = fmt::format("duplicate status id \"{}\"", id);
        }
        if (!message.empty()) {
            issues.push_back(Issue{fmt::format("{}[{}].id", prefix, n), std::move(message)});
        }
        earlier.insert(id);
    }
    return issues;
}

}  // namespace morva::blocks
