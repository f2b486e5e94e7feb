#pragma once
// The fixed declaration text of the script API inside `types/globals.d.luau` (CR LF line ends).

#include <string_view>

namespace cli {

/// Every global table, class and type a game script sees, as Luau declarations.
std::string_view script_api_declarations();

}  // namespace cli
