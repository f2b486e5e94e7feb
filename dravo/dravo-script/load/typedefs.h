#pragma once
// The editor type files of block modules: for each block the game uses, the Luau type text of
// what `require("@blocks/<block>")` gives, generated from the block's declared functions and
// events.

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::world {
struct World;
}

namespace dravo::script {

/// (block name, type text) for every block of the world, in the world's block order.
std::vector<std::pair<std::string, std::string>> block_module_typedefs(
    const morva::world::World& world);

/// "{}" for no line, else "{", each line on its own line indented by four spaces and followed
/// by ",", then "}".
std::string format_table_type(std::span<const std::string> lines);

/// A table type's key for a field or member `name`: the name itself, or `["name"]` for a word
/// that Luau reserves (a field named `until` cannot be written bare).
std::string type_key(std::string_view name);

/// "<name>: <type>" for each parameter, joined by ", " (empty for none); a parameter whose name
/// Luau reserves is written as its type alone.
std::string format_params(std::span<const morva::blocks::ParamDecl> params);

/// The type name of a block module: the block name's "_"-separated pieces (empty ones
/// dropped), each with its first character upper-cased, joined ("physics_play": PhysicsPlay).
std::string block_type_name(std::string_view block);

}  // namespace dravo::script
