/*
 * Checks the recipe rows of a game's config and reports each problem at its row and column. The id
 * is judged from the raw row by one RowIds shared by the whole table; the other columns are read
 * through RecipeRowRecord first. Checking goes on after a problem, so one row can yield several
 * issues. read_recipe_row applies the same fixed-count rule when it builds recipes.
 */
#include <fmt/format.h>

#include "morva/morva-blocks/blocks/crafting/crafting_block.h"
#include "morva/morva-blocks/blocks/crafting/crafting_records.h"
#include "morva/morva-blocks/blocks/inventory/item_spec.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/row_ids.h"
#include "morva/morva-blocks/settings/settings_rules.h"

namespace morva::blocks {

using dravo::package::Issue;
using dravo::package::Issues;

namespace {

// A recipe takes and gives fixed counts only: "wood" or "wood:2", never a range.
bool is_fixed_spec(std::string_view text) {
    auto spec = parse_item_spec(text);
    return spec && spec->min == spec->max;
}

std::string not_a_spec(std::string_view text) {
    return fmt::format("\"{}\" is not an item spec (\"wood\" or \"wood:2\")", text);
}

}  // namespace

Issues check_recipe_rows(std::string_view prefix, std::span<const ValueList> rows) {
    Issues issues;
    RowIds ids("recipe");
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const ValueList& row = rows[n];
        // With prefix "recipes" and n = 2, at("output") gives "recipes[2].output"; n counts from
        // 0.
        auto at = [&](std::string_view column) {
            return fmt::format("{}[{}].{}", prefix, n, column);
        };
        if (auto problem = ids.check(row)) issues.push_back(Issue{at("id"), std::move(*problem)});
        const RecipeRowRecord recipe = read_record<RecipeRowRecord>(row);
        const std::vector<std::string>& inputs = recipe.inputs;
        if (inputs.empty())
            issues.push_back(Issue{at("inputs"), "a recipe needs at least one input"});
        for (const std::string& input : inputs) {
            // Each bad input gets its own issue at the same path, so the quoted text is what tells
            // them apart.
            if (!is_fixed_spec(input)) issues.push_back(Issue{at("inputs"), not_a_spec(input)});
        }
        std::string_view output = recipe.output;
        if (!is_fixed_spec(output)) issues.push_back(Issue{at("output"), not_a_spec(output)});
        std::string_view station = recipe.station;
        if (!station.empty() && !is_plain_id(station)) {
            issues.push_back(Issue{at("station"), "a station kind is [a-z0-9_]{1,32}"});
        }
    }
    return issues;
}

}  // namespace morva::blocks
