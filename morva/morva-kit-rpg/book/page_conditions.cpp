/*
 * Walks the entries of a page's conditions table and flattens them into one list, in the order the
 * table gives them. A bad entry is reported to the caller's issues and the walk goes on, so it
 * does not cost the page its other conditions.
 */
#include "morva/morva-kit-rpg/book/page_conditions.h"

#include <fmt/format.h>

#include "morva/morva-kit-rpg/book/command_reader.h"
#include "morva/morva-rpg/database/numbers.h"

namespace morva::kit_rpg {

std::vector<PageCondition> read_page_conditions(const DataValue& raw, std::string_view path,
                                                Issues& issues) {
    std::vector<PageCondition> out;
    // A page without conditions is normal and raises no issue, unlike a value of the wrong type
    // below.
    if (raw.is_null()) return out;
    const dravo::package::DataMap* entries = raw.as_map();
    if (!entries) {
        push_issue(issues, path,
                   "conditions is a table: {flag, var = {name, at_least}, item, party_has}");
        return out;
    }
    using Kind = PageCondition::Kind;
    for (const dravo::package::DataEntry& entry : *entries) {
        const std::string& key = entry.key;
        if (key == "flag" || key == "item" || key == "party_has") {
            const Kind kind = key == "flag" ? Kind::Flag : key == "item" ? Kind::Item : Kind::PartyHas;
            // A list spreads into one condition per text: flag = ["a", "b"] gives two Flag
            // conditions, a and b.
            for (std::string& name : read_text_list(&entry.value)) {
                out.push_back({kind, std::move(name), 0});
            }
        } else if (key == "var") {
            const DataValue* name = entry.value.find("name");
            const DataValue* least = entry.value.find("at_least");
            // Both parts must be present with the right type; {name = "n"} alone adds no
            // condition, only an issue at path.var.
            if (name && name->as_string() && least && least->as_number()) {
                out.push_back(
                    {Kind::Var, *name->as_string(), rpg::round_saturated(*least->as_number())});
            } else {
                push_issue(issues, fmt::format("{}.var", path),
                           "var is {name = \"...\", at_least = n}");
            }
        } else {
            push_issue(issues, fmt::format("{}.{}", path, key),
                       fmt::format("\"{}\" is not a condition (flag, var, item, party_has); ignored",
                                   key));
        }
    }
    return out;
}

}  // namespace morva::kit_rpg
