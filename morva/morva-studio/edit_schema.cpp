/*
 * Builds the lookup maps that edits are checked against. Component kinds come from a world's
 * registry, blocks and their tables from the catalog. The maps hold copies, so a kind registered
 * later is not known until the schema is built again.
 */
#include "morva/morva-studio/edit_schema.h"

#include "morva/morva-blocks/kits/kit_dispatch.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/world.h"

namespace morva::studio {

std::map<std::string, TableSchema, std::less<>> all_block_tables() {
    std::map<std::string, TableSchema, std::less<>> tables;
    for (const blocks::BlockDescriptor& block : blocks::catalog_with_builtin_kits()) {
        for (const blocks::TableDecl& table : block.tables) {
            tables.insert_or_assign(table.name, TableSchema{block.name, table.fields});
        }
    }
    return tables;
}

EditSchema build_edit_schema(const world::ComponentRegistry& registry) {
    EditSchema schema;
    for (const world::ComponentKind& kind : registry.kinds) {
        schema.kinds.insert_or_assign(kind.name, kind.fields);
    }
    for (const blocks::BlockDescriptor& block : blocks::catalog_with_builtin_kits()) {
        // The values follow the member order of BlockSchema. The component list starts empty and
        // is filled below with names alone.
        BlockSchema entry{block.settings, block.needs, {}, block.version.major};
        for (const blocks::BlockComponent& component : block.components) {
            entry.components.push_back(component.name);
        }
        schema.blocks.insert_or_assign(block.name, std::move(entry));
        for (const blocks::TableDecl& table : block.tables) {
            schema.tables.insert_or_assign(table.name, TableSchema{block.name, table.fields});
        }
    }
    return schema;
}

EditSchema edit_context_from_world(const world::World& world) {
    return build_edit_schema(world.registry);
}

EditSchema context_with_images(EditSchema schema, std::vector<std::string> images) {
    // An empty list still counts as listed, unlike the unset `images` that `build_edit_schema`
    // leaves.
    schema.images = std::move(images);
    return schema;
}

std::string issue_text(const Issue& issue) {
    if (issue.path.empty()) return issue.message;
    return issue.path + ": " + issue.message;
}

}  // namespace morva::studio
