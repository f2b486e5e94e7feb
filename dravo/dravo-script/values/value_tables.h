#pragma once
// Registration of the value tables: the global `Vector3` {new} and `Color` {new, fromHex},
// then the global `Rotation` {identity, new, fromEuler, fromAxisAngle, lookAt}. Each also
// fills its value kind's metatable. Call from a protected call while the state is built.

struct lua_State;

namespace dravo::script {

/// Installs `Vector3` and `Color` (in this order).
void register_vector_color(lua_State* lua);

/// Installs `Rotation`; `identity` is one value shared by every script of the state.
void register_rotation(lua_State* lua);

}  // namespace dravo::script
