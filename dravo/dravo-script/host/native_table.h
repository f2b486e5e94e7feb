#pragma once
// Small helpers for filling tables and metatables with native functions.

#include <initializer_list>
#include <utility>

extern "C" {
#include <lua.h>
}

namespace dravo::script {

/// Sets each (name, function) on the table at the top of the stack, in the order given.
void set_native_functions(lua_State* lua,
                          std::initializer_list<std::pair<const char*, lua_CFunction>> entries);

/// `index` as a stack index that stays valid while values are pushed (pseudo-indices stay).
int absolute_index(lua_State* lua, int index);

}  // namespace dravo::script
