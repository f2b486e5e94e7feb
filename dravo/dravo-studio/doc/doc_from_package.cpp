/*
 * Builds a studio document by copying a package part by part, reading it only through const
 * references. The keyed parts (scripts, tables, maps) go through `insert_or_assign`, so a repeated
 * key replaces the earlier entry instead of failing. Typed actions and items are first turned into
 * plain rows so that they can sit among the tables.
 */
#include "dravo/dravo-studio/doc/doc_from_package.h"

#include "dravo/dravo-package/action_def.h"
#include "dravo/dravo-package/item_def.h"

namespace dravo::studio {

std::map<std::string, Shared<DataList>> tables_from_manifest(const package::Manifest& manifest) {
    std::map<std::string, Shared<DataList>> tables;
    for (const package::BlockTable& table : manifest.tables) {
        tables.insert_or_assign(table.name, Shared<DataList>(table.rows));
    }
    if (!manifest.actions.empty()) {
        DataList rows;
        for (const package::ActionDef& action : manifest.actions) {
            rows.push_back(package::action_to_table(action));
        }
        // Stored after the manifest's own tables, because the last insert wins: run earlier, a
        // manifest table named "actions" would replace these rows.
        tables.insert_or_assign("actions", Shared<DataList>(std::move(rows)));
    }
    if (!manifest.items.empty()) {
        DataList rows;
        for (const package::ItemDef& item : manifest.items)
            rows.push_back(package::item_to_table(item));
        tables.insert_or_assign("items", Shared<DataList>(std::move(rows)));
    }
    return tables;
}

std::vector<std::pair<std::string, DataValue>> package_maps(const package::Package& package) {
    std::vector<std::pair<std::string, DataValue>> maps;
    const auto found = package.sections.find("maps");
    if (found == package.sections.end()) return maps;
    // Repeated ids stay in this list; they collapse only when `doc_from_package` stores them by
    // id.
    for (const package::SectionFile& file : found->second) maps.emplace_back(file.id, file.value);
    return maps;
}

StudioDoc doc_from_package(const package::Package& package) {
    StudioDoc doc;
    doc.name = package.manifest.name;
    doc.entities.reserve(package.entities.size());
    for (const package::SceneEntity& entity : package.entities) doc.entities.emplace_back(entity);
    doc.blocks = package.manifest.blocks;
    // In package order, so that of two scripts with one key the later one stays.
    for (const package::Script& script : package.scripts) {
        doc.scripts.insert_or_assign(script_key(script.side, script.path), script.source);
    }
    doc.tables = tables_from_manifest(package.manifest);
    for (auto& [id, map] : package_maps(package)) {
        // The list is a temporary that lives until the loop ends, so its ids and values can be
        // moved out.
        doc.maps.insert_or_assign(std::move(id), Shared<DataValue>(std::move(map)));
    }
    return doc;
}

}  // namespace dravo::studio
