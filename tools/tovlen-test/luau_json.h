#pragma once
// Script values of the `edit` and `agent` client commands turned into their JSON texts.

#include <expected>
#include <nlohmann/json.hpp>
#include <string>

struct lua_State;

namespace tovlen_test {

/// The deepest table nesting `luau_to_json` accepts.
inline constexpr int max_json_depth = 100;

/// The Luau value at `index` as JSON, or the "edit: …" error text. Tables that contain
/// themselves and nesting past `max_json_depth` are refused.
std::expected<nlohmann::json, std::string> luau_to_json(lua_State* lua, int index);

/// The `Edit` payload of the value at `index`: the studio op it reads as, in its canonical JSON
/// text; or the error text ("edit: not an op: {}" when the value is no op).
std::expected<std::string, std::string> edit_op_json(lua_State* lua, int index);

/// The `Agent` payload of the request table at `index`; raises the conversion error or the
/// agent error.
std::string agent_payload_from_luau(lua_State* lua, int index);

}  // namespace tovlen_test
