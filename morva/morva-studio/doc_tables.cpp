/*
 * Carries a studio document's tables over into a package manifest. Rows of "actions" and "items"
 * are parsed into typed definitions, while the remaining tables cross as raw rows. All results are
 * gathered in locals and written to the manifest at the very end, so an early return with an issue
 * leaves it untouched.
 */
#include "morva/morva-studio/doc_tables.h"

#include <fmt/format.h>

#include <algorithm>

#include "dravo/dravo-package/action_def.h"
#include "dravo/dravo-package/item_def.h"

namespace morva::studio {

std::vector<std::pair<std::string, dravo::package::DataList>> block_tables_of_doc(
    const dravo::studio::StudioDoc& doc) {
    std::vector<std::pair<std::string, dravo::package::DataList>> tables;
    for (const auto& [name, rows] : doc.tables) {
        if (name == "actions" || name == "items") continue;
        tables.emplace_back(name, *rows);
    }
    return tables;
}

std::optional<dravo::package::Issue> manifest_from_doc(dravo::package::Manifest& manifest,
                                                       const dravo::studio::StudioDoc& doc) {
    std::vector<dravo::package::ActionDef> actions;
    std::vector<dravo::package::ItemDef> items;
    dravo::package::Issues problems;
    // `problems` is shared by both loops and starts empty, so a non-empty list means that the row
    // just parsed failed. Rows are labelled from zero: the third action is "actions[2]".
    if (const auto found = doc.tables.find("actions"); found != doc.tables.end()) {
        for (std::size_t i = 0; i < found->second->size(); ++i) {
            auto action = dravo::package::parse_action((*found->second)[i],
                                                       fmt::format("actions[{}]", i), problems);
            if (!problems.empty()) return problems.front();
            if (action) actions.push_back(std::move(*action));
        }
    }
    if (const auto found = doc.tables.find("items"); found != doc.tables.end()) {
        for (std::size_t i = 0; i < found->second->size(); ++i) {
            auto item = dravo::package::parse_item((*found->second)[i], fmt::format("items[{}]", i),
                                                   problems);
            if (!problems.empty()) return problems.front();
            if (item) items.push_back(std::move(*item));
        }
    }
    std::vector<dravo::package::BlockTable> tables;
    auto from_doc = block_tables_of_doc(doc);
    // Tables that the manifest already has come first, in its order; one the document lacks drops
    // out, and a repeated name is taken once. With b, a in the manifest and a, b, c in the
    // document, the result is b, a, c.
    for (const dravo::package::BlockTable& present : manifest.tables) {
        const auto found = std::find_if(from_doc.begin(), from_doc.end(),
                                        [&](const auto& t) { return t.first == present.name; });
        const bool listed = std::any_of(tables.begin(), tables.end(),
                                        [&](const auto& t) { return t.name == present.name; });
        // Copied rather than moved, because the next loop still compares the names held in
        // `from_doc`.
        if (found != from_doc.end() && !listed) tables.push_back({found->first, found->second});
    }
    for (auto& [name, rows] : from_doc) {
        const bool listed = std::any_of(tables.begin(), tables.end(),
                                        [&](const auto& t) { return t.name == name; });
        if (!listed) tables.push_back({std::move(name), std::move(rows)});
    }
    manifest.name = doc.name;
    manifest.blocks = doc.blocks;
    manifest.actions = std::move(actions);
    manifest.items = std::move(items);
    manifest.tables = std::move(tables);
    return std::nullopt;
}

}  // namespace morva::studio
