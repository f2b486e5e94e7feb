// Entity handles and their shared metatable.

#include "dravo/dravo-script/values/entity_handle.h"

#include <fmt/format.h>

#include "dravo/dravo-script/ui/action_down.h"
#include "dravo/dravo-script/values/arg_readers.h"
#include "dravo/dravo-script/values/native_work.h"
#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/host/native_table.h"
#include "dravo/dravo-script/values/script_type.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

// Gives scripts entity handles as light userdata that carry the id itself, so a handle owns
// nothing and needs no cleanup. `push_entity` encodes the id and `entity_at` decodes it for the
// readers, which build up to `read_player` and `read_entity_or_list`. Those return failures as
// texts, while the metamethods go through `checked_entity`, which raises them.
// `register_entity_metatable` gives the handles their fields, and operations that consult the
// world work only while one is lent.
EntityId checked_entity(lua_State* lua, int index, std::string_view what) {
    auto id = read_entity(lua, index, what);
    if (!id) raise_text(lua, id.error());
    return *id;
}

int entity_is_action_down(lua_State* lua) {
    EntityId id = checked_entity(lua, 1, "isActionDown");
    std::string action = read_text_arg(lua, 2, "Entity.isActionDown");
    lua_getfield(lua, LUA_REGISTRYINDEX, k_client_registry_name);
    // A registry entry that was never set reads as nil and so counts as false.
    bool client = lua_toboolean(lua, -1) != 0;
    lua_pop(lua, 1);
    morva::world::World* world = lent_world(lua);
    if (world == nullptr) raise_text(lua, k_world_not_lent);
    lua_pushboolean(lua, player_action_down(*world, id, action, client));
    return 1;
}

int entity_index(lua_State* lua) {
    EntityId id = checked_entity(lua, 1, "entity");
    if (lua_type(lua, 2) == LUA_TSTRING) {
        const std::string_view key = text_bytes(lua, 2);
        if (key == "id") {
            lua_pushnumber(lua, id);
            return 1;
        }
        if (key == "isActionDown") {
            // Hands out the function stored as upvalue 1 by `register_entity_metatable`, so
            // reading the field creates no new closure.
            lua_pushvalue(lua, lua_upvalueindex(1));
            return 1;
        }
    }
    raise_error(lua, "entity {} has no field {}", id, shown_key(lua, 2));
}

int entity_tostring(lua_State* lua) {
    EntityId id = checked_entity(lua, 1, "tostring");
    std::string text = fmt::format("entity {}", id);
    lua_pushlstring(lua, text.data(), text.size());
    return 1;
}

}  // namespace

void push_entity(lua_State* lua, EntityId id) {
    // The added 1 keeps id 0 from becoming a null pointer: id 0 is stored as 1 and id 7 as 8, and
    // decoding has to undo the same shift. Equal ids give equal pointers, so handles compare equal
    // without an `__eq`.
    lua_pushlightuserdata(lua, reinterpret_cast<void*>(static_cast<std::uintptr_t>(id) + 1));
}

std::optional<EntityId> entity_at(lua_State* lua, int index) {
    // `lua_touserdata` also answers for full userdata such as colours, whose address would
    // otherwise be taken for an id.
    if (lua_type(lua, index) != LUA_TLIGHTUSERDATA) return std::nullopt;
    return entity_of_light_userdata(lua, index);
}

std::optional<EntityId> entity_of_light_userdata(lua_State* lua, int index) {
    return entity_of_handle(lua_touserdata(lua, index));
}

std::expected<EntityId, std::string> read_entity(lua_State* lua, int index, std::string_view what) {
    if (auto id = entity_at(lua, index)) return *id;
    return std::unexpected(
        fmt::format("{}: expected an entity, got {}", what, script_type_name(lua, index)));
}

std::expected<EntityId, std::string> read_player(lua_State* lua, int index, std::string_view what) {
    auto id = read_entity(lua, index, what);
    if (!id) return id;
    morva::world::World* world = lent_world(lua);
    if (world == nullptr) return std::unexpected(std::string(k_world_not_lent));
    // Asked last, since it needs both a decoded id and a lent world.
    if (!morva::world::is_player(*world, *id).first) {
        return std::unexpected(fmt::format("{}: entity {} is not a player", what, *id));
    }
    return id;
}

std::expected<std::vector<EntityId>, std::string> read_entity_or_list(lua_State* lua, int index,
                                                                      std::string_view what) {
    // A single handle gives a list of one; an empty table gives an empty list, and repeated
    // handles stay repeated.
    std::vector<EntityId> ids;
    if (lua_type(lua, index) != LUA_TTABLE) {
        auto id = read_entity(lua, index, what);
        if (!id) return std::unexpected(std::move(id.error()));
        ids.push_back(*id);
        return ids;
    }
    std::optional<std::string> failure;
    for_each_item(lua, index, [&](int item, int) {
        auto id = read_entity(lua, item, what);
        if (!id) {
            failure = std::move(id.error());
            return false;
        }
        ids.push_back(*id);
        return true;
    });
    if (failure) return std::unexpected(std::move(*failure));
    return ids;
}

void entities_to_lua(lua_State* lua, std::span<const EntityId> ids) {
    // The list's building, and the world's walk that found its entities (about as long).
    luau::charge(lua, entity_list_work(ids.size()));
    lua_createtable(lua, static_cast<int>(ids.size()), 0);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        push_entity(lua, ids[i]);
        lua_rawseti(lua, -2, static_cast<int>(i + 1));
    }
}

void register_entity_metatable(lua_State* lua) {
    lua_createtable(lua, 0, 4);
    lua_pushcfunction(lua, entity_is_action_down);
    // Takes `entity_is_action_down` off the stack as the closure's only upvalue, the slot
    // `entity_index` reads.
    lua_pushcclosure(lua, entity_index, 1);
    lua_setfield(lua, -2, "__index");
    lua_pushcfunction(lua, entity_tostring);
    lua_setfield(lua, -2, "__tostring");
    lua_pushliteral(lua, "Entity");
    lua_setfield(lua, -2, "__type");
    lua_pushliteral(lua, "locked");
    // With `__metatable` set, a script's `getmetatable` gets this text instead of the table.
    lua_setfield(lua, -2, "__metatable");
    // Comes after the last `lua_setfield`, which would raise on a frozen table.
    luau::freeze_table(lua, -1);
    luau::set_light_userdata_metatable(lua, -1);
    lua_pop(lua, 1);
}

}  // namespace dravo::script
