// World hit queries over the physics world, filtered by `HitOptions`.

#include "dravo/dravo-script/api/world_queries.h"

#include <fmt/format.h>

#include "dravo/dravo-script/api/world_borrow.h"
#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/host/native_table.h"
#include "dravo/dravo-script/values/arg_readers.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "dravo/dravo-script/values/native_work.h"
#include "dravo/dravo-script/values/script_type.h"
#include "dravo/dravo-script/values/vector3_value.h"
#include "lib/base/float_narrow.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

namespace mw = morva::world;
using morva::schema::Vec3;

// The reach of a query whose options give no `maxDistance`, or that has no options at all.
constexpr float k_default_reach = 500.0f;

Vec3 narrow(const Vector3& v) {
    return {base::narrow_to_f32(v.x), base::narrow_to_f32(v.y), base::narrow_to_f32(v.z)};
}

Vec3 vector_arg(lua_State* lua, int position) { return narrow(read_vector3_arg(lua, position)); }

// Checks only the type: a missing argument, nil or a table passes. `read_hit_options` quietly
// treats anything but a table as no options, so without this call a wrong argument would be
// ignored.
void options_arg(lua_State* lua, int position) {
    int type = lua_type(lua, position);
    if (type != LUA_TNONE && type != LUA_TNIL && type != LUA_TTABLE) {
        raise_argument_error(lua, position, "table");
    }
}

// Sets `flag` from the option's truth when the option is present.
void read_flag_option(lua_State* lua, int options, const char* key, bool& flag) {
    lua_getfield(lua, options, key);
    // Nil leaves the filter's own default in place, while false switches the flag off. By Lua's
    // rule of truth, 0 and the empty string switch it on.
    if (!lua_isnil(lua, -1)) flag = lua_toboolean(lua, -1) != 0;
    lua_pop(lua, 1);
}

// The filter of the options table at `options` (0: none), or raises its error.
mw::QueryFilter read_hit_options(lua_State* lua, int options, std::string_view name) {
    // Starts from the filter's defaults and changes only what the options name. Each option is
    // pushed, read and popped before the next, so the stack ends at the height it had on entry.
    mw::QueryFilter filter;
    filter.max_distance = k_default_reach;
    if (options == 0 || lua_type(lua, options) != LUA_TTABLE) return filter;
    lua_getfield(lua, options, "maxDistance");
    // The exact type is compared because `lua_isnumber` would also accept a string such as "10";
    // here that string raises.
    if (lua_type(lua, -1) == LUA_TNUMBER) {
        filter.max_distance = base::narrow_to_f32(lua_tonumber(lua, -1));
    } else if (!lua_isnil(lua, -1)) {
        raise_error(lua, "{}: maxDistance must be a number, got {}", name,
                    script_type_name(lua, -1));
    }
    lua_pop(lua, 1);
    read_flag_option(lua, options, "players", filter.players);
    read_flag_option(lua, options, "parts", filter.parts);
    lua_getfield(lua, options, "ignore");
    // The value was just pushed, so the stack top is its absolute position. An absent `ignore` is
    // nil, which reads as an empty list.
    auto ignore = read_ignore_list(lua, lua_gettop(lua), fmt::format("{} ignore", name));
    if (!ignore) raise_text(lua, ignore.error());
    filter.exclude = std::move(*ignore);
    lua_pop(lua, 1);
    lua_getfield(lua, options, "teams");
    int teams = lua_gettop(lua);
    if (lua_type(lua, teams) == LUA_TTABLE) {
        std::vector<std::string> names;
        for_each_item(lua, teams, [&](int item, int i) {
            // Only real strings are taken: a number in the list raises and is not turned into
            // text.
            if (lua_type(lua, item) != LUA_TSTRING) {
                raise_error(lua, "{}: teams entry {} must be a string, got {}", name, i,
                            script_type_name(lua, item));
            }
            names.push_back(*charged_copy(lua, item));
            return true;
        });
        // Assigned even when the list is empty, whereas an absent `teams` leaves the filter's
        // default alone.
        filter.teams = std::move(names);
    } else if (!lua_isnil(lua, teams)) {
        raise_error(lua, "{}: teams must be a list of team names", name);
    }
    // Cuts the stack back to just below the `teams` value, dropping it and anything above it.
    lua_settop(lua, teams - 1);
    return filter;
}

// Leaves exactly one value in either case, nil for a miss or a table for a hit, so callers can
// return 1 without looking. Each `lua_setfield` pops its value, which brings the table back to the
// top at -1.
void push_hit(lua_State* lua, const std::optional<mw::RaycastHit>& hit) {
    if (!hit) {
        lua_pushnil(lua);
        return;
    }
    lua_createtable(lua, 0, 4);
    push_entity(lua, hit->entity);
    lua_setfield(lua, -2, "entity");
    push_vector3(lua, {hit->position.x, hit->position.y, hit->position.z});
    lua_setfield(lua, -2, "position");
    push_vector3(lua, {hit->normal.x, hit->normal.y, hit->normal.z});
    lua_setfield(lua, -2, "normal");
    lua_pushnumber(lua, hit->distance);
    lua_setfield(lua, -2, "distance");
}

int run_cast_query(lua_State* lua, const mw::CastShape& shape, Vec3 origin, Vec3 direction,
                   int options, std::string_view name) {
    // The options are read before the world is borrowed: `lua_getfield` may run a script's
    // `__index` metamethod, and no script code may run while the world is in use.
    mw::QueryFilter filter = read_hit_options(lua, options, name);
    std::optional<mw::RaycastHit> hit =
        mw::shape_cast(borrow_world(lua), shape, origin, direction, filter);
    push_hit(lua, hit);
    return 1;
}

int run_overlap_query(lua_State* lua, const mw::OverlapShape& shape, Vec3 centre, int options,
                      std::string_view name) {
    mw::QueryFilter filter = read_hit_options(lua, options, name);
    // The ids come back as a list of their own, so the Lua table is built without reading the
    // world.
    std::vector<mw::ScriptId> ids = mw::overlap_ids(borrow_world(lua), shape, centre, filter);
    entities_to_lua(lua, ids);
    return 1;
}

// Arguments are checked from left to right, so the first bad one is the one reported. The other
// queries here follow the same order.
int world_raycast(lua_State* lua) {
    Vec3 origin = vector_arg(lua, 1);
    Vec3 direction = vector_arg(lua, 2);
    options_arg(lua, 3);
    return run_cast_query(lua, mw::RayQuery{}, origin, direction, 3, "World.raycast");
}

int world_spherecast(lua_State* lua) {
    Vec3 origin = vector_arg(lua, 1);
    // The radius sits between the origin and the direction, which moves the direction to 3 and the
    // options to 4, one place further than in `world_raycast`.
    float radius = read_float32_arg(lua, 2);
    Vec3 direction = vector_arg(lua, 3);
    options_arg(lua, 4);
    return run_cast_query(lua, mw::SphereQuery{radius}, origin, direction, 4, "World.spherecast");
}

int world_boxcast(lua_State* lua) {
    Vec3 origin = vector_arg(lua, 1);
    Vec3 half = vector_arg(lua, 2);
    Vec3 direction = vector_arg(lua, 3);
    options_arg(lua, 4);
    return run_cast_query(lua, mw::BoxQuery{half}, origin, direction, 4, "World.boxcast");
}

int world_overlap_sphere(lua_State* lua) {
    Vec3 centre = vector_arg(lua, 1);
    float radius = read_float32_arg(lua, 2);
    options_arg(lua, 3);
    return run_overlap_query(lua, mw::SphereQuery{radius}, centre, 3, "World.overlapSphere");
}

int world_overlap_box(lua_State* lua) {
    Vec3 centre = vector_arg(lua, 1);
    Vec3 half = vector_arg(lua, 2);
    options_arg(lua, 3);
    return run_overlap_query(lua, mw::BoxQuery{half}, centre, 3, "World.overlapBox");
}

int world_line_of_sight(lua_State* lua) {
    Vec3 from = vector_arg(lua, 1);
    Vec3 to = vector_arg(lua, 2);
    options_arg(lua, 3);
    // Takes the same options as the other queries, so the default reach goes into this filter too
    // unless `maxDistance` replaces it.
    mw::QueryFilter filter = read_hit_options(lua, 3, "World.lineOfSight");
    lua_pushboolean(lua, mw::line_of_sight(borrow_world(lua), from, to, filter));
    return 1;
}

}  // namespace

std::expected<std::vector<mw::ScriptId>, std::string> read_ignore_list(lua_State* lua, int index,
                                                                       std::string_view label) {
    // Covers a position past the stack top as well as nil; both mean that nothing is ignored.
    // Errors are returned and not raised, which leaves the caller to choose how to report them.
    if (lua_isnoneornil(lua, index)) return std::vector<mw::ScriptId>{};
    return read_entity_or_list(lua, index, label);
}

void register_world_queries(lua_State* lua) {
    // The global `World` must already be a table when this runs, because the functions are added
    // to it and it isn't created here. The pop at the end restores the stack.
    lua_getglobal(lua, "World");
    set_native_functions(lua, {{"raycast", world_raycast},
                               {"spherecast", world_spherecast},
                               {"boxcast", world_boxcast},
                               {"overlapSphere", world_overlap_sphere},
                               {"overlapBox", world_overlap_box},
                               {"lineOfSight", world_line_of_sight}});
    lua_pop(lua, 1);
}

}  // namespace dravo::script
