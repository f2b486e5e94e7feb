#pragma once
// Test helper: compiles Luau and runs the result in a bare LuaJIT state with the prelude.

#include <string>
#include <string_view>

namespace luau::testing {

/// The values the chunk returns, as tostring() texts joined by ",", or "error: <message>" when
/// compiling or running fails.
std::string run_luau(std::string_view source, std::string_view chunk_name = "test");

/// The Lua text `compile_to_lua` gives, or "error: <message>".
std::string compile_text(std::string_view source, std::string_view chunk_name = "test");

}  // namespace luau::testing
