#pragma once
// EditSchema: what studio edits are checked against, as of the last world start: the world's
// component kinds with their fields, the catalog's blocks (settings, needed blocks, declared
// components, major version) and their tables, and the game's image paths once listed. Also
// the text of a refused edit.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "morva/morva-schema/field_type.h"

namespace morva::world {
struct ComponentRegistry;
struct World;
}  // namespace morva::world

namespace morva::studio {

using dravo::package::Issue;
using schema::FieldDef;

/// A catalog block as edits see it.
struct BlockSchema {
    std::vector<FieldDef> settings;
    /// The blocks it requires.
    std::vector<std::string> needs;
    /// The components it declares, in declared order.
    std::vector<std::string> components;
    std::uint16_t major = 1;
};

/// A block table: the block that declares it and its columns.
struct TableSchema {
    std::string owner;
    std::vector<FieldDef> columns;
};

/// What edits are checked against.
struct EditSchema {
    /// Component kind name to its fields, for every kind of the world's registry.
    std::map<std::string, std::vector<FieldDef>, std::less<>> kinds;
    /// Block table name to its owner and columns.
    std::map<std::string, TableSchema, std::less<>> tables;
    /// Catalog block name to its schema.
    std::map<std::string, BlockSchema, std::less<>> blocks;
    /// The game's image paths, sorted; none until listed.
    std::optional<std::vector<std::string>> images;
};
/// The check context of every edit.
using EditContext = EditSchema;

/// Every table the catalog's blocks declare (a later block wins a shared name).
std::map<std::string, TableSchema, std::less<>> all_block_tables();

/// The schema of a registry and the catalog with the built-in kits; no images.
EditSchema build_edit_schema(const world::ComponentRegistry& registry);

/// `build_edit_schema` of the running world's registry.
EditSchema edit_context_from_world(const world::World& world);

/// The schema with `images` as its image list.
EditSchema context_with_images(EditSchema schema, std::vector<std::string> images);

/// An issue as one text: "{path}: {message}", or the message alone when the path is empty.
std::string issue_text(const Issue& issue);

}  // namespace morva::studio
