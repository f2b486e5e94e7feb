// The retired `Physics` table: raycast and overlaps with a one-entity body filter.

#include <cmath>

#include "dravo/dravo-script/api/world_borrow.h"
#include "dravo/dravo-script/api/world_queries.h"
#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/host/native_table.h"
#include "dravo/dravo-script/values/arg_readers.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "dravo/dravo-script/values/vector3_value.h"
#include "lib/base/float_narrow.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/queries/body_index.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

namespace mw = morva::world;
using morva::schema::Vec3;

// Narrows each component to 32 bits, the form in which the world queries below take positions,
// directions and half extents.
Vec3 vector_arg(lua_State* lua, int position) {
    Vector3 v = read_vector3_arg(lua, position);
    return {base::narrow_to_f32(v.x), base::narrow_to_f32(v.y), base::narrow_to_f32(v.z)};
}

// The body filter of the table at `position` (nil or absent: everything counts).
mw::BodyFilter read_body_filter(lua_State* lua, int position) {
    mw::BodyFilter filter;
    int type = lua_type(lua, position);
    // Without a table the filter keeps its default values; any other type that is not a table
    // raises an error.
    if (type == LUA_TNONE || type == LUA_TNIL) return filter;
    if (type != LUA_TTABLE) raise_argument_error(lua, position, "table");
    lua_getfield(lua, position, "exclude");
    // The field was just pushed, so the stack top is its position for entity_arg. It is popped
    // afterwards whether or not it was nil, which keeps the stack level for the next field.
    if (!lua_isnil(lua, -1))
        filter.exclude = entity_arg(lua, lua_gettop(lua), "Physics filter.exclude");
    lua_pop(lua, 1);
    // The pairs hold pointers into `filter`, so the loop writes straight to its two flags.
    for (auto [key, flag] :
         {std::pair{"players", &filter.players}, std::pair{"parts", &filter.parts}}) {
        lua_getfield(lua, position, key);
        // A missing key keeps the default. Lua truth applies to the rest: false clears the flag,
        // while 0 or an empty string sets it.
        if (!lua_isnil(lua, -1)) *flag = lua_toboolean(lua, -1) != 0;
        lua_pop(lua, 1);
    }
    return filter;
}

// Reads every argument before borrowing the world, so a wrong argument raises before any query
// runs. The result is one value: nil for a miss, otherwise a table describing the hit.
int physics_raycast(lua_State* lua) {
    Vec3 origin = vector_arg(lua, 1);
    Vec3 direction = vector_arg(lua, 2);
    float reach = read_float32_arg(lua, 3);
    mw::BodyFilter filter = read_body_filter(lua, 4);
    auto hit = mw::raycast(borrow_world(lua), origin, direction, reach, filter);
    if (!hit) {
        lua_pushnil(lua);
        return 1;
    }
    // Room for the four named fields. Each value is pushed on top of the table and lua_setfield
    // pops it, so the table is back on top for the next field and for the return.
    lua_createtable(lua, 0, 4);
    push_entity(lua, hit->entity);
    lua_setfield(lua, -2, "entity");
    push_vector3(lua, {hit->position.x, hit->position.y, hit->position.z});
    lua_setfield(lua, -2, "position");
    lua_pushnumber(lua, hit->distance);
    lua_setfield(lua, -2, "distance");
    push_vector3(lua, {hit->normal.x, hit->normal.y, hit->normal.z});
    lua_setfield(lua, -2, "normal");
    return 1;
}

int physics_overlap_sphere(lua_State* lua) {
    Vec3 centre = vector_arg(lua, 1);
    float radius = read_float32_arg(lua, 2);
    mw::BodyFilter filter = read_body_filter(lua, 3);
    const mw::World& world = borrow_world(lua);
    std::vector<mw::ScriptId> ids;
    // A NaN or infinite radius skips the query, and the script gets the result for an empty id
    // list instead of an error.
    if (std::isfinite(radius)) ids = mw::overlap_sphere(world, centre, radius, filter);
    entities_to_lua(lua, ids);
    return 1;
}

int physics_overlap_box(lua_State* lua) {
    Vec3 centre = vector_arg(lua, 1);
    Vec3 half = vector_arg(lua, 2);
    mw::BodyFilter filter = read_body_filter(lua, 3);
    const mw::World& world = borrow_world(lua);
    std::vector<mw::ScriptId> ids;
    // As with the sphere's radius, half extents that are not finite leave the id list empty rather
    // than raise.
    if (finite(half)) ids = mw::overlap_box(world, centre, half, filter);
    entities_to_lua(lua, ids);
    return 1;
}

}  // namespace

void register_physics(lua_State* lua) {
    lua_createtable(lua, 0, 3);
    set_native_functions(lua, {{"raycast", physics_raycast},
                               {"overlapSphere", physics_overlap_sphere},
                               {"overlapBox", physics_overlap_box}});
    // Pops the finished table, so registration leaves the stack as it found it.
    lua_setglobal(lua, "Physics");
}

}  // namespace dravo::script
