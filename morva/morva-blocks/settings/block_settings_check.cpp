/*
 * Turns a manifest's pins and tables into block entries in one pass. `enabled` runs parallel to
 * the merged block list and is filled from core blocks, kits and pins, then companions, before
 * needs are compared with it. Enabled blocks get their settings fitted, the manifest's tables are
 * rewritten and fitted onto those entries, and the prunings and cross-block checks run over the
 * result. Problems and warnings gather in two lists handed from step to step, and a problem does
 * not end the pass, so one run reports the findings of later steps too.
 */
#include "morva/morva-blocks/settings/block_settings_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "morva/morva-blocks/block_list.h"
#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/settings_rules.h"
#include "morva/morva-blocks/settings/settings_steps.h"
#include "morva/morva-schema/coerce_dynamic.h"

namespace morva::blocks {

using dravo::package::BlockPin;
using dravo::package::BlockTable;
using dravo::package::DataMap;
using dravo::package::DataValue;
using dravo::package::Issue;
using dravo::package::Issues;
using dravo::package::manifest_name;

namespace {

// More rows than this are refused whatever a table declares.
constexpr std::uint64_t row_ceiling = 1024;

std::string block_path(std::string_view block) {
    return fmt::format("{}: blocks.{}", manifest_name, block);
}

// The first block of the list with exactly that name.
std::optional<std::size_t> find_block(const std::vector<BlockDescriptor>& list,
                                      std::string_view name) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].name == name) return i;
    }
    return std::nullopt;
}

// Looks at the whole list instead of stopping at the first entry of that name, so a disabled entry
// does not hide an enabled one that shares its name. `enabled` must be as long as `list`.
bool any_enabled_named(const std::vector<BlockDescriptor>& list, const std::vector<bool>& enabled,
                       std::string_view name) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (enabled[i] && list[i].name == name) return true;
    }
    return false;
}

// Fits every manifest table to the table a configured block declares of that name.
void resolve_block_tables(std::span<const BlockTable> tables, std::vector<BlockConfig>& configs,
                          Issues& problems, Issues& warnings) {
    const schema::NoLookupResolver no_lookup;
    for (const BlockTable& table : tables) {
        BlockConfig* owner = nullptr;
        std::size_t position = 0;
        // The first entry in list order that declares the table takes its rows. `position` is the
        // table's index in that declaration and later picks the matching slot of `table_rows`.
        for (BlockConfig& config : configs) {
            const auto& decls = config.descriptor.tables;
            for (std::size_t k = 0; k < decls.size(); ++k) {
                if (decls[k].name == table.name) {
                    owner = &config;
                    position = k;
                    break;
                }
            }
            if (owner) break;
        }
        // A table that no configured block declares is passed over without a problem or warning.
        if (!owner) continue;
        const TableDecl& decl = owner->descriptor.tables[position];
        std::string table_path = fmt::format("{}: {}", manifest_name, table.name);
        // The smaller bound wins: a declared 32 stays 32, a declared 5000 becomes 1024. The check
        // comes before the rows are fitted, so an oversized table gives one problem and not one
        // per row.
        std::uint64_t limit = std::min(decl.max_rows, row_ceiling);
        if (table.rows.size() > limit) {
            problems.push_back(
                Issue{table_path, fmt::format("{} rows; [[{}]] takes at most {}", table.rows.size(),
                                              table.name, limit)});
            continue;
        }
        std::vector<ValueList> rows;
        bool rows_ok = true;
        // A bad row does not end the loop, so the problems of later rows are reported as well.
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            auto row = schema::coerce_fields(table.rows[i], decl.fields,
                                             fmt::format("{}[{}]", table_path, i), no_lookup);
            if (!row) {
                for (Issue& p : row.error()) problems.push_back(std::move(p));
                rows_ok = false;
                continue;
            }
            for (Issue& w : row->warnings) warnings.push_back(std::move(w));
            rows.push_back(std::move(row->values));
        }
        // The row check needs the full list: with a failed row left out, the later rows would move
        // up and a path such as `vehicles[2]` would name the wrong manifest row.
        if (!rows_ok) continue;
        if (decl.row_check) {
            for (Issue& p : decl.row_check(table_path, rows)) problems.push_back(std::move(p));
        }
        if (owner->table_rows.size() < owner->descriptor.tables.size()) {
            owner->table_rows.resize(owner->descriptor.tables.size());
        }
        // Rows are stored even when the row check found problems, so the later checks can still
        // read them.
        owner->table_rows[position] = std::move(rows);
    }
}

}  // namespace

// The descriptor is moved in last because the defaults and the table count are read from it first.
// `settings` and `table_rows` end up parallel to the descriptor's own lists, which reads by
// position rely on.
BlockConfig default_block_config(BlockDescriptor descriptor) {
    BlockConfig config;
    for (const FieldDef& setting : descriptor.settings)
        config.settings.push_back(setting.default_value);
    config.table_rows.resize(descriptor.tables.size());
    config.descriptor = std::move(descriptor);
    return config;
}

std::expected<ResolvedBlocks, Issues> check_block_settings(std::span<const BlockPin> pins,
                                                           std::span<const BlockTable> tables,
                                                           std::span<const KitBlockSet> kits) {
    std::vector<BlockDescriptor> list = merge_kit_blocks(kits);
    Issues problems;
    Issues warnings;

    // Core blocks and a few always-present ones are on in every game; kits add their own.
    std::vector<bool> enabled(list.size(), false);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string& name = list[i].name;
        // The position alone marks a core block, so the merged list must keep the core blocks in
        // its first `core_block_count` places.
        bool on = i < core_block_count || list[i].always_on;
        for (const KitBlockSet& kit : kits) {
            // A kit's list is matched by name against the whole merged list, so it can switch on a
            // block that the kit does not itself bring.
            on = on ||
                 std::find(kit.always_on.begin(), kit.always_on.end(), name) != kit.always_on.end();
        }
        enabled[i] = on;
    }

    for (const BlockPin& pin : pins) {
        auto found = find_block(list, pin.name);
        if (!found) {
            problems.push_back(
                Issue{block_path(pin.name), fmt::format("unknown block \"{}\"", pin.name)});
            continue;
        }
        const BlockDescriptor& block = list[*found];
        // The major version must match exactly and the minor is not compared: a pin of 2 against a
        // shipped 1.1 is a problem.
        if (block.version.major != pin.version) {
            problems.push_back(
                Issue{block_path(pin.name) + ".version",
                      fmt::format("{} ships version {}.{}; major {} is not available", block.name,
                                  block.version.major, block.version.minor, pin.version)});
        }
        // A block pinned at a wrong version is still switched on, so its needs and settings are
        // checked in the same run.
        enabled[*found] = true;
    }

    // One pass: a companion rule sees only blocks switched on before it.
    for (const KitBlockSet& kit : kits) {
        for (const auto& [name, brought] : kit.companions) {
            // The order of the rules counts. With a rule "a brings b" ahead of "b brings c",
            // pinning a switches on c as well; with the two swapped, c stays off.
            if (!any_enabled_named(list, enabled, name)) continue;
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (std::find(brought.begin(), brought.end(), list[i].name) != brought.end()) {
                    enabled[i] = true;
                }
            }
        }
    }

    // Runs after pins and companions so that a need can be met by either. A missing need is
    // reported, not switched on.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!enabled[i]) continue;
        for (const std::string& need : list[i].needs) {
            if (!any_enabled_named(list, enabled, need)) {
                problems.push_back(Issue{block_path(list[i].name),
                                         fmt::format("{} needs {}", list[i].name, need)});
            }
        }
    }

    const schema::NoLookupResolver no_lookup;
    std::vector<BlockConfig> configs;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!enabled[i]) continue;
        const BlockDescriptor& block = list[i];
        DataValue settings = DataValue(DataMap{});
        // The first pin of the name supplies the settings. Without a pin, or with null settings,
        // the empty map stays and the block is fitted from that.
        for (const BlockPin& pin : pins) {
            if (pin.name == block.name) {
                if (!pin.settings.is_null()) settings = pin.settings;
                break;
            }
        }
        std::string settings_path =
            fmt::format("{}: blocks.{}.settings", manifest_name, block.name);
        const SettingsSteps& steps = block.settings_steps;
        // Settings that are no map skip the rewrite and the filter and go straight to
        // `coerce_fields`, which reports them.
        if (SettingsRewrite rewrite = steps.rewrite; rewrite && settings.as_map()) {
            // A grown problem count is how a failed rewrite shows. Fitting is then skipped, and
            // the block gets a default entry so that later steps still find it.
            std::size_t before = problems.size();
            rewrite(*settings.as_map(), settings_path, problems);
            if (problems.size() != before) {
                configs.push_back(default_block_config(block));
                continue;
            }
        }
        // Runs ahead of the fitting, so whatever it changes in the map is in place when the fields
        // are judged. It is handed the warnings alone and so cannot refuse the game.
        if (SettingsFilter filter = steps.filter; filter && settings.as_map())
            filter(*settings.as_map(), settings_path, warnings);
        auto values = schema::coerce_fields(settings, block.settings, settings_path, no_lookup);
        if (!values) {
            for (Issue& p : values.error()) problems.push_back(std::move(p));
            configs.push_back(default_block_config(block));
            continue;
        }
        for (Issue& w : values->warnings) warnings.push_back(std::move(w));
        // These see the fitted values, before they are moved into the entry.
        if (SettingsRules rules = steps.rules) {
            rules(values->values, settings_path, warnings);
        }
        BlockConfig config = default_block_config(block);
        config.settings = std::move(values->values);
        configs.push_back(std::move(config));
    }

    // Rows are rewritten before they are fitted to the declared fields, and the second pruning
    // waits until the entries hold their rows.
    prune_after_settings(configs);
    const std::vector<BlockTable> rewritten = rewrite_tables(tables, list, problems);
    resolve_block_tables(rewritten, configs, problems, warnings);
    prune_after_tables(configs);

    // The kits' own checks sit between the two groups of later checks, so problems are listed in
    // that order.
    run_later_checks(false, configs, pins, problems, warnings);
    for (const KitBlockSet& kit : kits) {
        if (!kit.config_check) continue;
        for (Issue& p : kit.config_check(configs)) problems.push_back(std::move(p));
    }
    if (!configs.empty()) run_later_checks(true, configs, pins, problems, warnings);

    // One problem is enough to refuse, and the warnings gathered so far are then dropped.
    if (!problems.empty()) return std::unexpected(std::move(problems));
    return ResolvedBlocks{std::move(configs), std::move(warnings)};
}

}  // namespace morva::blocks
