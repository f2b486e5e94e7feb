#pragma once
// The checks that the engine blocks' script calls on a player make first, in this order: a
// server-only call on a mirror world, argument 0 as an entity value, the id as a joined player.

#include <expected>
#include <string>
#include <string_view>

#include "morva/morva-world/world.h"

namespace morva::world {

/// The player id of argument 0, or the first failing check's text: "{call} is server-only"
/// (only when `server_only`), "argument 0: expected a player entity", "entity {id} is not a
/// player".
std::expected<ScriptId, std::string> player_argument(const World& world, const ValueList& args,
                                                     std::string_view call, bool server_only);

/// Argument `index` when it is a text; none otherwise (missing included).
const std::string* text_argument(const ValueList& args, std::size_t index);

/// Argument `index` when it is a boolean, else false (missing included).
bool bool_argument(const ValueList& args, std::size_t index);

}  // namespace morva::world
