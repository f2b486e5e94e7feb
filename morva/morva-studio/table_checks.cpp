/*
 * Parses the action and item rows, checks the lists they form, then checks the pinned blocks
 * against their tables, gathering the problems in one list instead of stopping at the first.
 * first_new_problem compares two such lists, one from before an edit and one from after, so that
 * problems already present do not count against the edit. editable_table_list stands apart: it
 * only counts rows and looks up pins.
 */
#include "morva/morva-studio/table_checks.h"

#include <fmt/format.h>

#include <algorithm>

#include "dravo/dravo-package/action_def.h"
#include "dravo/dravo-package/item_def.h"
#include "morva/morva-blocks/kits/kit_dispatch.h"
#include "morva/morva-studio/doc_tables.h"
#include "morva/morva-world/package/validate.h"

namespace morva::studio {
namespace {

using dravo::package::DataList;
using dravo::package::Issues;
using dravo::studio::StudioDoc;

constexpr std::string_view manifest_prefix = "tovlen.toml: ";

// Null when the document has no table of that name, which the callers treat like an empty one. The
// pointer refers into `doc`.
const DataList* doc_table(const StudioDoc& doc, std::string_view name) {
    const auto found = doc.tables.find(std::string(name));
    return found == doc.tables.end() ? nullptr : &*found->second;
}

// Reads every row of a table with `parse`, adding the problems; gives the rows that read.
template <class Def, class Parse>
std::vector<Def> read_rows(const StudioDoc& doc, std::string_view name, Parse parse,
                           Issues& issues) {
    std::vector<Def> read;
    const DataList* rows = doc_table(doc, name);
    if (rows == nullptr) return read;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        // The path carries the row's index, such as "items[2]" for the third row. A row that fails
        // to parse is left out of the result and does not stop the rows after it.
        if (auto def = parse((*rows)[i], fmt::format("{}[{}]", name, i), issues)) {
            read.push_back(std::move(*def));
        }
    }
    return read;
}

void append(Issues& to, Issues from) {
    for (auto& issue : from) to.push_back(std::move(issue));
}

}  // namespace

Issues check_doc_tables(const StudioDoc& doc, const EditSchema& schema) {
    Issues issues;
    const auto actions = read_rows<dravo::package::ActionDef>(
        doc, "actions",
        [](const auto& row, const std::string& path, Issues& out) {
            return dravo::package::parse_action(row, path, out);
        },
        issues);
    append(issues, world::package::check_action_list(actions, "actions"));
    const auto items = read_rows<dravo::package::ItemDef>(
        doc, "items",
        [](const auto& row, const std::string& path, Issues& out) {
            return dravo::package::parse_item(row, path, out);
        },
        issues);
    append(issues,
           world::package::check_items(items, schema.images, "items", blocks::all_kit_hooks()));

    std::vector<dravo::package::BlockTable> tables;
    for (auto& [name, rows] : block_tables_of_doc(doc)) {
        tables.push_back({std::move(name), std::move(rows)});
    }
    auto blocks = blocks::check_settings_with_builtin_kits(doc.blocks, tables);
    if (!blocks) {
        for (Issue& issue : blocks.error()) {
            // For example, "tovlen.toml: blocks.zone" becomes "blocks.zone"; a path without the
            // prefix passes unchanged.
            if (issue.path.starts_with(manifest_prefix)) {
                issue.path.erase(0, manifest_prefix.size());
            }
            issues.push_back(std::move(issue));
        }
    }
    return issues;
}

std::optional<Issue> first_new_problem(const Issues& before, const Issues& after) {
    for (const Issue& issue : after) {
        // Path and message must both match, so the same message at another path counts as new.
        const bool known = std::any_of(before.begin(), before.end(), [&](const Issue& old) {
            return old.path == issue.path && old.message == issue.message;
        });
        if (!known) return issue;
    }
    return std::nullopt;
}

std::vector<EditableTable> editable_table_list(const StudioDoc& doc) {
    const auto rows_of = [&](std::string_view name) -> std::size_t {
        const DataList* rows = doc_table(doc, name);
        return rows == nullptr ? 0 : rows->size();
    };
    std::vector<EditableTable> list;
    // Actions and items have no owner block, so `pinned` is false for both.
    list.push_back({"actions", std::nullopt, rows_of("actions"), false});
    list.push_back({"items", std::nullopt, rows_of("items"), false});
    for (const auto& [name, table] : all_block_tables()) {
        const bool pinned = std::any_of(doc.blocks.begin(), doc.blocks.end(),
                                        [&](const auto& pin) { return pin.name == table.owner; });
        // Tables of unpinned blocks are listed too, with a row count of 0 when the document holds
        // no such table.
        list.push_back({name, table.owner, rows_of(name), pinned});
    }
    return list;
}

}  // namespace morva::studio
