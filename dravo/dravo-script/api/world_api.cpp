// Registration of the `World` table.

#include "dravo/dravo-script/api/world_api.h"

#include "lib/luau/runtime/lua_api.h"

namespace dravo::script {

void register_world(lua_State* lua, std::shared_ptr<ScriptState> state) {
    lua_createtable(lua, 0, 24);
    detail::set_entity_functions(lua, state);
    detail::set_component_functions(lua, state);
    // Both setters must leave the table on top of the stack, as lua_setglobal pops that value and
    // names it World.
    lua_setglobal(lua, "World");
}

}  // namespace dravo::script
