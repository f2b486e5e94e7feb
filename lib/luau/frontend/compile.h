#pragma once
// Luau source to LuaJIT Lua: the front end's entry points.

#include <cstdint>
#include <string>
#include <string_view>

#include "lib/base/error.h"

namespace luau {

/// Compiles Luau source into LuaJIT Lua source whose statements stay on their Luau lines.
/// `chunk_name` is the name used in messages (no leading '=' or '@'). On a syntax error the
/// message is "<chunk_name>:<line>: <message>" (first error).
///
/// The Lua chunk is a loader: run it with the helper table (`runtime_prelude`) and the budget
/// function, and it returns the script's own function (taking the chunk's `...`) and, when the
/// source declares named functions, a table of their names keyed by the lines their Lua
/// functions start and end on (`k_function_line_factor` × first line + last line, as debug
/// information reports them). Its upvalue
/// `__luau_c` is the budget counter: every loop body and function body counts it down by one
/// and, once it is below zero, sets it to what the budget function returns (the next count;
/// the budget function raises instead when the budget is spent).
/// Keys of the loader's function name table: first line × this + last line.
inline constexpr std::uint64_t k_function_line_factor = std::uint64_t{1} << 26;

/// How `compile_to_lua` writes its output.
struct CompileOptions {
    bool budget_checks = true;  ///< write the budget checks (off only to measure what they cost)
};

base::Result<std::string> compile_to_lua(std::string_view source, std::string_view chunk_name,
                                         const CompileOptions& options = {});

/// Lua source (plain Lua 5.1) that, run once per state, returns the table of helper functions the
/// emitted code calls; the runtime hands it to every loader, so scripts never see it. The chunk
/// takes optional arguments: the function that gives the text of numbers and other values
/// in concatenation and interpolation (default: the global `tostring` when the prelude runs), a
/// getmetatable that ignores `__metatable` (default: `debug.getmetatable` when present, else
/// `getmetatable`), and LuaJIT's own getmetatable, which its compiler knows (default: the global
/// `getmetatable`), the metamethods that cdata values share, if any, then the library's `next`,
/// the map of read-only tables and LuaJIT's `table.new` (without it, tables that constructors
/// make again are not presized), the counted `==` and metamethod call, and a function that
/// charges a join of texts of at least 1,024 bytes by its length before it is made (raising when
/// the budget is spent; without it joins are charged nothing). The global `typeof`, when
/// present, names types in error messages. The table
/// holds `eq`, `idiv`, `concat`, `concatn`, `len`, `iter`, `tostr`, `forzero`, `fornum`, `forstep`,
/// `span`, `pick`, `genv`, `getmetatable`, `type`, `key`, `fixlen`, `fixholes`, `packlast`,
/// `imports`, `u32`, `callmethod`, `enter`, `leave`,
/// `pack` and `unpack`; a runtime
/// may replace `len`, `key`, `imports` and `u32`. `u32` holds the `bit32` functions that calls
/// written as bit operations must be (`band` ... `rrotate`, `extract`), LuaJIT's operations
/// (`bit_band` ... `bit_ror`) and `int`, the test of their values; the prelude's own is empty.
/// `imports(root1, field1, root2, field2, ...)` runs in the loader, with its environment, and
/// returns one value per import (nil: the use reads the global itself); the prelude's own
/// resolves nothing.
std::string_view runtime_prelude();

}  // namespace luau
