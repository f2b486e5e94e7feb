#pragma once
// The editor type files of a game: `types/globals.d.luau` (every global a script sees and one
// table type per component kind), `types/blocks/<name>.luau` per block the game uses, which a
// script reaches through `require("@blocks/<name>")`, and `types/std/<module>.luau` per library
// module a script may require as "@std/<module>" (the engine-UI modules, which no script can
// require, have none, so a require of one stays unresolved in the editor).

#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/cli/commands/local/check.h"
#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-schema/field_type.h"

namespace cli {

/// One component kind as the type files show it: its name and fields in declaration order.
struct ComponentTypes {
    std::string name;
    std::vector<morva::schema::FieldDef> fields;
};

/// The text of `types/globals.d.luau` for these component kinds (sorted by name here).
std::string globals_typedefs(std::span<const ComponentTypes> kinds);

/// The component kinds that the declared blocks add, in block order.
std::vector<ComponentTypes> block_component_types(
    std::span<const morva::blocks::BlockDescriptor> blocks);

/// Writes the type files of the game in `dir` (only those whose bytes changed) and removes block
/// files generated earlier for blocks the game no longer uses. Returns the type files' paths, or
/// the game's problems (nothing is written then).
std::expected<std::vector<std::filesystem::path>, Issues> generate_types(
    const std::filesystem::path& dir);

}  // namespace cli
