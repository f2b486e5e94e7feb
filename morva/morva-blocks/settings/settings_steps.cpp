/*
 * Runs the optional steps that block declarations carry as function pointers, over a game's
 * entries. The prunings and table rewrites call a block's function where one is set, while the
 * later checks are first gathered, freed of repeats and sorted by rank. Findings are appended to
 * the caller's lists, so the order of calls here is the order in which they are reported.
 */
#include "morva/morva-blocks/settings/settings_steps.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "morva/morva-blocks/blocks/commerce/commerce_products.h"
#include "morva/morva-blocks/blocks/presses/press_checks.h"

namespace morva::blocks {

using dravo::package::BlockTable;
using dravo::package::Issues;

namespace {

// The checks every game runs after the blocks' own of the same step.
constexpr LaterCheck every_game_before_kits[] = {check_purchase_settings};
constexpr LaterCheck every_game_after_kits[] = {check_primary_press};

}  // namespace

void run_later_checks(bool after_kits, std::span<BlockConfig> configs,
                      std::span<const dravo::package::BlockPin> pins, Issues& problems,
                      Issues& warnings) {
    std::vector<LaterCheckDecl> checks;
    for (const BlockConfig& config : configs) {
        const LaterCheckDecl& later = config.descriptor.settings_steps.later_check;
        if (!later.check || later.after_kits != after_kits) continue;
        // Several blocks may declare the same check function. It is kept once, with the rank of
        // the first entry that declares it.
        const bool seen = std::any_of(checks.begin(), checks.end(), [&](const LaterCheckDecl& c) {
            return c.check == later.check;
        });
        if (!seen) checks.push_back(later);
    }
    // The sort must be stable: checks of equal rank then stay in the order of their entries, which
    // keeps the order of the findings fixed.
    std::stable_sort(
        checks.begin(), checks.end(),
        [](const LaterCheckDecl& a, const LaterCheckDecl& b) { return a.rank < b.rank; });
    for (const LaterCheckDecl& later : checks) later.check(configs, pins, problems, warnings);
    for (LaterCheck check : after_kits ? std::span<const LaterCheck>(every_game_after_kits)
                                       : std::span<const LaterCheck>(every_game_before_kits))
        check(configs, pins, problems, warnings);
}

std::vector<BlockTable> rewrite_tables(std::span<const BlockTable> tables,
                                       std::span<const BlockDescriptor> list, Issues& problems) {
    std::vector<BlockTable> copies(tables.begin(), tables.end());
    Issues found;
    for (BlockTable& table : copies) {
        // The search stops at the first block that declares the table, even when that declaration
        // has no rewrite; a later block's rewrite for the same name is then not used.
        RowRewrite rewrite = nullptr;
        for (const BlockDescriptor& block : list) {
            auto decl = std::find_if(block.tables.begin(), block.tables.end(),
                                     [&](const TableDecl& t) { return t.name == table.name; });
            if (decl == block.tables.end()) continue;
            rewrite = decl->row_rewrite;
            break;
        }
        if (!rewrite) continue;
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            // The row is changed in place in the copy, and the path names its index, as in
            // `vehicles[0]`.
            rewrite(table.rows[i],
                    fmt::format("{}: {}[{}]", dravo::package::manifest_name, table.name, i), found);
        }
    }
    for (auto& issue : found) problems.push_back(std::move(issue));
    return copies;
}

void drop_component(BlockConfig& config, std::string_view component) {
    std::erase_if(config.descriptor.components,
                  [&](const BlockComponent& c) { return c.name == component; });
}

void prune_after_settings(std::span<BlockConfig> configs) {
    for (BlockConfig& config : configs) {
        // The function gets its own entry and the whole span, so it can look for other blocks.
        // Entries are visited in order, so a later prune sees what an earlier one removed.
        if (ConfigPrune prune = config.descriptor.settings_steps.prune_after_settings)
            prune(config, configs);
    }
}

void prune_after_tables(std::span<BlockConfig> configs) {
    for (BlockConfig& config : configs) {
        if (ConfigPrune prune = config.descriptor.settings_steps.prune_after_tables)
            prune(config, configs);
    }
}

}  // namespace morva::blocks
