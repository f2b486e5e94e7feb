// World entity access: get, set, add, remove, has, exists, destroy, find, query, time, table.

#include <fmt/format.h>

#include "dravo/dravo-script/api/world_api.h"
#include "dravo/dravo-script/api/world_borrow.h"
#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/host/kept_memory.h"
#include "dravo/dravo-script/host/native_table.h"
#include "dravo/dravo-script/values/api_errors.h"
#include "dravo/dravo-script/values/arg_readers.h"
#include "dravo/dravo-script/values/conversions.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "dravo/dravo-script/values/native_work.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

namespace mw = morva::world;
using morva::schema::FieldDef;
using morva::schema::FieldType;

// The kind named `component`, else raises "unknown component <name>", after "<prefix>: "
// unless the prefix is empty.
mw::KindIndex kind_or_raise(lua_State* lua, const mw::World& world, const std::string& component,
                            std::string_view prefix) {
    if (auto kind = mw::component_by_name(world.registry, component)) return *kind;
    std::string message = "unknown component " + charged_shown(lua, component);
    raise_text(lua, prefix.empty() ? message : api_error(prefix, message));
}

// The lent world and the kind named by the argument at `position`. A string that names a kind
// is looked up without a copy; anything else takes the text reader, the world borrow and
// `kind_or_raise` in that order, for their errors.
std::pair<mw::World&, mw::KindIndex> world_and_kind(lua_State* lua, int position,
                                                    std::string_view prefix) {
    // The fast road is taken only while a world is lent. With none lent, a name that isn't short
    // or isn't a string, or a name of no kind, control falls through to the slower readers below,
    // which raise the matching error.
    if (mw::World* world = lent_world(lua)) {
        if (std::optional<std::string_view> name = short_text(lua, position)) {
            if (auto kind = mw::component_by_name(world->registry, *name)) return {*world, *kind};
        }
    }
    std::string component = read_text_arg(lua, position);
    mw::World& world = borrow_world(lua);
    return {world, kind_or_raise(lua, world, component, prefix)};
}

// Applies the edit, else raises its refusal after "<name>: ".
void apply_or_raise(lua_State* lua, mw::World& world, mw::WorldOp op, std::string_view name) {
    auto applied = mw::apply_world_op(world, std::move(op));
    if (!applied) raise_text(lua, api_error(name, applied.error().to_string()));
}

// An edit that adds or drops a holder of a script component: the charge is counted again after
// it, refused or not, before a refusal is raised.
void apply_kept_or_raise(lua_State* lua, ScriptState& state, mw::WorldOp op,
                         std::string_view name) {
    mw::World& world = borrow_world(lua);
    auto applied = mw::apply_world_op(world, std::move(op));
    charge_kept_memory(state, world);
    if (!applied) raise_text(lua, api_error(name, applied.error().to_string()));
}

// Returns only when the write is allowed, since `raise_text` does not come back. Callers run it
// before the component lookup, so a refused entity is reported even when the component name is
// wrong as well.
void client_write_or_raise(lua_State* lua, const ScriptState& state, const mw::World& world,
                           std::string_view name, mw::ScriptId id) {
    if (auto refused = check_client_write(state, world, name, id)) raise_text(lua, *refused);
}

int world_get(lua_State* lua) {
    mw::ScriptId id = entity_arg(lua, 1, "World.get");
    auto [world, kind] = world_and_kind(lua, 2, "World.get");
    const auto& fields = world.registry.kinds[kind].fields;
    // Building the table runs no script code, so the kind's fields and a script kind's values
    // are read in place; an engine kind's values are made for the call.
    if (const mw::ValueList* held = mw::component_values(world, id, kind)) {
        component_to_lua(lua, fields, *held);
    } else if (std::optional<mw::ValueList> values = mw::get_component(world, id, kind)) {
        component_to_lua(lua, fields, *values);
    } else {
        // Neither lookup gave values, so the script gets nil. An unknown component name never
        // arrives here: `world_and_kind` has raised by then.
        lua_pushnil(lua);
    }
    return 1;
}

// Works in two borrows. The first checks the write rule and finds the kind and field; the value is
// then converted with no world in use, and a second borrow applies the edit. Only the kind index,
// the field position and a copy of the type pass from one to the other.
int world_set(lua_State* lua, ScriptState& state) {
    mw::ScriptId id = entity_arg(lua, 1, "World.set");
    std::string component = read_text_arg(lua, 2);
    std::string field_name = read_text_arg(lua, 3);
    mw::KindIndex kind = 0;
    std::size_t position = 0;
    FieldType type;
    {
        mw::World& world = borrow_world(lua);
        client_write_or_raise(lua, state, world, "World.set", id);
        kind = kind_or_raise(lua, world, component, "World.set");
        const std::vector<FieldDef>& fields = world.registry.kinds[kind].fields;
        // The size doubles as "not found". With fields x, y, z, looking for y stops at position 1,
        // while looking for w leaves 3, which equals the size and raises.
        position = fields.size();
        for (std::size_t k = 0; k < fields.size(); ++k) {
            if (fields[k].name == field_name) {
                position = k;
                break;
            }
        }
        if (position == fields.size()) {
            raise_error(lua, "World.set: {} has no field {}", component,
                        charged_shown(lua, field_name));
        }
        // Copied, because `fields` refers into the world's registry and the conversion below
        // happens after that borrow has ended.
        type = fields[position].type;
    }
    // The field keeps what its limit holds: a longer text is checked whole, then cut.
    auto value = lua_to_field_value(lua, 4, type, LongTexts::Cut);
    if (!value) raise_error(lua, "World.set: {}.{}: {}", component, field_name, value.error());
    // Changing one field adds or drops no holder, so this takes the plain `apply_or_raise` and the
    // kept memory is not counted again.
    apply_or_raise(
        lua, borrow_world(lua),
        mw::op::SetField{id, kind, static_cast<std::uint16_t>(position), std::move(*value)},
        "World.set");
    return 0;
}

// Gives the entity a component, with values from an optional fields table. The order matters:
// check the arguments, look up the kind, convert the table outside any borrow, reserve memory,
// then apply the edit and recount.
int world_add(lua_State* lua, ScriptState& state) {
    mw::ScriptId id = entity_arg(lua, 1, "World.add");
    std::string component = read_text_arg(lua, 2);
    // A missing third argument and an explicit nil are both accepted and mean that no fields were
    // given. Another type is refused here, before the world is touched.
    int fields_type = lua_type(lua, 3);
    if (fields_type != LUA_TNONE && fields_type != LUA_TNIL && fields_type != LUA_TTABLE) {
        raise_argument_error(lua, 3, "table");
    }
    mw::KindIndex kind = 0;
    std::string kind_name;
    std::vector<FieldDef> fields;
    {
        mw::World& world = borrow_world(lua);
        client_write_or_raise(lua, state, world, "World.add", id);
        kind = kind_or_raise(lua, world, component, "World.add");
        // The name and the field list are copied so that the table conversion can use them without
        // holding a reference into the world.
        kind_name = world.registry.kinds[kind].name;
        fields = world.registry.kinds[kind].fields;
    }
    // Position 0 is passed when there is no fields table. Lua stack positions count from 1, so 0
    // can't be mistaken for a real argument.
    auto values = lua_table_to_fields(lua, kind_name, fields, fields_type == LUA_TTABLE ? 3 : 0,
                                      LongTexts::Cut);
    if (!values) raise_text(lua, api_error("World.add", values.error()));
    {
        const mw::World& world = borrow_world(lua);
        // Only a new holder needs room. An entity that already has the component gets its values
        // replaced and reserves nothing. Reserving comes before the edit, so an error raised there
        // leaves the entity as it was.
        if (!mw::has_component(world, id, kind)) {
            reserve_kept_memory(lua, state, "World.add", holder_charge(world.registry.kinds[kind]));
        }
    }
    apply_kept_or_raise(lua, state, mw::op::SetComponent{id, kind, std::move(*values)},
                        "World.add");
    return 0;
}

// Nothing here checks that the entity has the component: that case is left to `apply_world_op`,
// whose refusal, if it gives one, is raised under "World.remove".
int world_remove(lua_State* lua, ScriptState& state) {
    mw::ScriptId id = entity_arg(lua, 1, "World.remove");
    std::string component = read_text_arg(lua, 2);
    mw::World& world = borrow_world(lua);
    client_write_or_raise(lua, state, world, "World.remove", id);
    mw::KindIndex kind = kind_or_raise(lua, world, component, "World.remove");
    apply_kept_or_raise(lua, state, mw::op::RemoveComponent{id, kind}, "World.remove");
    return 0;
}

int world_has(lua_State* lua) {
    mw::ScriptId id = entity_arg(lua, 1, "World.has");
    // The empty prefix makes an unknown component read "unknown component <name>" here, without
    // the "World.has: " that a bad entity argument gets.
    auto [world, kind] = world_and_kind(lua, 2, "");
    lua_pushboolean(lua, mw::has_component(world, id, kind));
    return 1;
}

// A value that is no entity handle raises in `entity_arg`; false is the answer for a proper handle
// whose id the world doesn't have.
int world_exists(lua_State* lua) {
    mw::ScriptId id = entity_arg(lua, 1, "World.exists");
    lua_pushboolean(lua, mw::entity_exists(borrow_world(lua), id));
    return 1;
}

int world_destroy(lua_State* lua, ScriptState& state) {
    mw::ScriptId id = entity_arg(lua, 1, "World.destroy");
    mw::World& world = borrow_world(lua);
    client_write_or_raise(lua, state, world, "World.destroy", id);
    // The entity may hold script components that go with it, so its removal takes the road that
    // counts the kept memory again.
    apply_kept_or_raise(lua, state, mw::op::Destroy{id}, "World.destroy");
    return 0;
}

int world_find(lua_State* lua) {
    std::string name = read_text_arg(lua, 1);
    // A name that no entity has is an ordinary answer, nil, and not an error.
    std::optional<mw::ScriptId> id = mw::entity_by_name(borrow_world(lua), name);
    if (id) {
        push_entity(lua, *id);
    } else {
        lua_pushnil(lua);
    }
    return 1;
}

// Takes any number of component names, each as its own argument. With no arguments both lists stay
// empty and `query_ids` is asked with no kinds.
int world_query(lua_State* lua) {
    int count = lua_gettop(lua);
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    // All names are read before the world is borrowed, so a bad argument is reported ahead of any
    // unknown component, whatever their order.
    for (int i = 1; i <= count; ++i) names.push_back(read_text_arg(lua, i));
    // Declared outside the block so that the ids outlive the borrow: the Lua list is built from
    // this copy once the world is no longer in use.
    std::vector<mw::ScriptId> ids;
    {
        mw::World& world = borrow_world(lua);
        std::vector<mw::KindIndex> kinds;
        for (const std::string& name : names) {
            kinds.push_back(kind_or_raise(lua, world, name, "World.query"));
        }
        ids = mw::query_ids(world, kinds);
    }
    entities_to_lua(lua, ids);
    return 1;
}

int world_time(lua_State* lua) {
    const mw::World& world = borrow_world(lua);
    // Both sides become doubles before the division, which keeps the fraction: tick 90 at 60 ticks
    // a second gives 1.5.
    lua_pushnumber(lua, static_cast<double>(world.tick) / static_cast<double>(world.tick_hz));
    return 1;
}

// Answers an array with one table per row, in the block's row order. A block that owns the table
// but has no rows in it gives an empty array; an unknown block or table raises.
int world_table(lua_State* lua) {
    // A name too long for any block or table names none: refused unread, its first
    // characters shown.
    const bool long_name = (lua_type(lua, 1) == LUA_TSTRING && !short_text(lua, 1)) ||
                           (lua_type(lua, 2) == LUA_TSTRING && !short_text(lua, 2));
    if (long_name) {
        raise_error(lua, "World.table: the {} block isn't loaded or owns no [[{}]]",
                    charged_shown(lua, text_bytes(lua, 1)), charged_shown(lua, text_bytes(lua, 2)));
    }
    // An argument that isn't a string passes the length check above untouched and is refused by
    // these readers, with their usual argument error.
    std::string block = read_text_arg(lua, 1);
    std::string table = read_text_arg(lua, 2);
    mw::World& world = borrow_world(lua);
    std::span<const FieldDef> fields = mw::block_table_fields(world, block, table);
    // An empty field list covers both a block that isn't loaded and a table it doesn't own. The
    // message matches the one for long names, so keep the two the same.
    if (fields.empty()) {
        raise_error(lua, "World.table: the {} block isn't loaded or owns no [[{}]]",
                    charged_shown(lua, block), charged_shown(lua, table));
    }
    std::span<const mw::ValueList> rows = mw::block_table(world, block, table);
    // Building the tables runs no script code, so the rows are read in place.
    lua_createtable(lua, static_cast<int>(rows.size()), 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        component_to_lua(lua, fields, rows[i]);
        // The row is on top and the array just below it, hence -2; storing pops the row. Lua
        // arrays start at 1, so `rows[0]` lands at index 1.
        lua_rawseti(lua, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// Sets `name` on the table at the top to a function bound to the state.
void set_bound(lua_State* lua, const char* name, const std::shared_ptr<ScriptState>& state,
               int (*body)(lua_State*, ScriptState&)) {
    // The function captures the shared pointer by value, so the state lives at least as long as
    // Lua holds the function. `body` gets a plain reference and takes no ownership.
    luau::push_function(lua, [state, body](lua_State* l) { return body(l, *state); });
    lua_setfield(lua, -2, name);
}

}  // namespace

namespace detail {

// Expects the table being filled on top of the stack and leaves it there. The functions that
// change the world are bound to the state, which they need for the client rule, the memory charge
// or the loading flag; the reading ones reach the world through `lua` alone.
void set_entity_functions(lua_State* lua, const std::shared_ptr<ScriptState>& state) {
    set_native_functions(lua, {{"get", world_get}});
    set_bound(lua, "set", state, world_set);
    set_bound(lua, "add", state, world_add);
    set_bound(lua, "remove", state, world_remove);
    set_native_functions(lua, {{"has", world_has}});
    luau::push_function(lua, [state](lua_State* l) { return world_spawn(l, *state); });
    lua_setfield(lua, -2, "spawn");
    set_bound(lua, "destroy", state, world_destroy);
    set_native_functions(lua, {{"exists", world_exists},
                               {"query", world_query},
                               {"find", world_find},
                               {"time", world_time},
                               {"table", world_table}});
}

}  // namespace detail
}  // namespace dravo::script
