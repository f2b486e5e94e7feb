#pragma once
// The editor type files of a game: `types/globals.d.luau` (every global a script sees and one
// table type per component kind) and `types/blocks/<name>.luau` per block the game uses, which a
// script reaches through `require("@blocks/<name>")`.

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

/// "{}" for no member, else "{", then each member on its own line indented by four spaces and
/// followed by ",", then "}".
std::string format_table_type(std::span<const std::string> members);

/// The text of `types/globals.d.luau` for these component kinds (sorted by name here).
std::string globals_typedefs(std::span<const ComponentTypes> kinds);

/// The module text of `types/blocks/<block>.luau` for a block without script calls or events.
std::string block_module_typedef(std::string_view block);

/// The module text of `types/blocks/<name>.luau`: one member per script function of the block
/// and one `on<Event>` member per event it fires.
std::string block_module_typedef(const morva::blocks::BlockDescriptor& block);

/// The component kinds that the declared blocks add, in block order.
std::vector<ComponentTypes> block_component_types(
    std::span<const morva::blocks::BlockDescriptor> blocks);

/// Writes the type files of the game in `dir` (only those whose bytes changed) and removes block
/// files generated earlier for blocks the game no longer uses. Returns the type files' paths, or
/// the game's problems (nothing is written then).
std::expected<std::vector<std::filesystem::path>, Issues> generate_types(
    const std::filesystem::path& dir);

}  // namespace cli
