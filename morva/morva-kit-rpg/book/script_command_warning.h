#pragma once
// The warning for a map command the engine does not know: only a script's Rpg.onCommand of
// that name runs it. The map reader gives it and the check drops it for the names the game's
// scripts handle.

#include <string>
#include <string_view>

namespace morva::kit_rpg {

/// The warning's text for the command `name`.
std::string script_command_warning(std::string_view name);

}  // namespace morva::kit_rpg
