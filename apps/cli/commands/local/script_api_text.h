#pragma once
// The fixed declaration text of the script API inside `types/globals.d.luau`, and the type files
// of the library modules a script requires as "@std/<module>" (CR LF line ends).

#include <string_view>
#include <utility>
#include <vector>

namespace cli {

/// Every global table, class and type a game script sees, as Luau declarations.
std::string_view script_api_declarations();

/// (file name, text) of each library module's type file, "chat.luau" for "@std/chat", in module
/// order.
std::vector<std::pair<std::string_view, std::string_view>> std_module_declarations();

}  // namespace cli
