// The Players table.

#include "dravo/dravo-script/api/players_api.h"

#include <fmt/format.h>

#include <cmath>

#include "dravo/dravo-package/action_def.h"
#include "dravo/dravo-script/api/world_borrow.h"
#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/host/native_table.h"
#include "dravo/dravo-script/host/script_state.h"
#include "dravo/dravo-script/host/sessions.h"
#include "dravo/dravo-script/values/arg_readers.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "dravo/dravo-script/values/native_work.h"
#include "lib/base/float_narrow.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/camera/camera.h"
#include "morva/morva-world/package/validate.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

namespace mw = morva::world;
using morva::schema::Value;

// `client` names the side the function needs: true for the client, false for the server. A refusal
// from require_side is raised as a script error, so code after this call runs on the right side.
void side_or_raise(lua_State* lua, const ScriptState& state, bool client, std::string_view name) {
    if (auto refused = require_side(state.client_side, client, name)) raise_text(lua, *refused);
}

void function_arg(lua_State* lua, int position) {
    if (lua_type(lua, position) != LUA_TFUNCTION) raise_argument_error(lua, position, "function");
}

// Takes a reference to the function at `position`, so the handler outlives the call that
// registered it. The source groups the handlers, "players" or "actions", and the event is the key
// within it.
void add_handler_or_raise(lua_State* lua, ScriptState& state, std::string source, std::string event,
                          int position) {
    auto refused =
        add_event_handler(state, std::move(source), std::move(event), luau::ref_at(lua, position));
    if (refused) raise_text(lua, *refused);
}

int players_all(lua_State* lua) {
    std::vector<mw::ScriptId> ids = mw::active_player_ids(borrow_world(lua));
    entities_to_lua(lua, ids);
    return 1;
}

// Shared by onJoined and onLeft: `short_name` appears in the side error, while `key` is the event
// under which the handler is stored, such as "Joined". The argument type is checked before the
// side, so a wrong type is reported first on either side.
int players_join_leave(lua_State* lua, ScriptState& state, const char* short_name,
                       const char* key) {
    function_arg(lua, 1);
    side_or_raise(lua, state, false, fmt::format("Players.{}", short_name));
    add_handler_or_raise(lua, state, "players", key, 1);
    return 0;
}

int players_on_action(lua_State* lua, ScriptState& state) {
    std::string id = read_text_arg(lua, 1);
    function_arg(lua, 2);
    side_or_raise(lua, state, false, "Players.onAction");
    // These two get a message of their own, which tells the script which ids can be pressed
    // instead of just calling the id invalid.
    if (id == "move" || id == "look") {
        raise_error(lua,
                    "Players.onAction: \"{}\" is held, so it is not pressed and never fires; use "
                    "\"jump\", \"primary\", \"interact\" or a game action",
                    id);
    }
    // The three built-in ids skip validation. Any other id is placed in a new action and checked
    // by the package's own rules, where a result means a refusal. The check concerns the form of
    // the id, not whether the game declares such an action.
    if (id != "jump" && id != "primary" && id != "interact" &&
        mw::package::validate_action(dravo::package::new_action(id))) {
        raise_error(lua, "Players.onAction: \"{}\" is not an action id", charged_shown(lua, id));
    }
    add_handler_or_raise(lua, state, "actions", id, 2);
    return 0;
}

int players_local_player(lua_State* lua, ScriptState& state) {
    side_or_raise(lua, state, true, "Players.localPlayer");
    const mw::World& world = borrow_world(lua);
    // A client world may have no local player, and scripts then get nil.
    if (world.local_player) {
        push_entity(lua, *world.local_player);
    } else {
        lua_pushnil(lua);
    }
    return 1;
}

int players_set_character(lua_State* lua, ScriptState& state) {
    // The second argument is read before the side check and the entity after it, so errors come in
    // the order text, side, entity. The setters below keep the same order.
    std::optional<std::string> character = read_optional_text_arg(lua, 2);
    side_or_raise(lua, state, false, "Players.setCharacter");
    mw::ScriptId id = entity_arg(lua, 1, "Players.setCharacter");
    // The text goes to the block that sets characters as it is; the block decides what it may
    // name.
    std::vector<Value> args{Value::entity(id), Value::string(character.value_or(""))};
    mw::World& world = borrow_world(lua);
    // The function found is cached together with the address of the block list it was found in,
    // and another address forces a new search. An empty list is searched each time, because its
    // address identifies nothing.
    if (state.set_character_in != world.blocks.data() || world.blocks.empty()) {
        state.set_character_in = world.blocks.data();
        state.set_character =
            mw::find_known_function(world, morva::blocks::KnownFunction::set_character);
    }
    // A failed search is cached too, so later calls with the same block list come straight to this
    // error.
    if (!state.set_character) {
        raise_error(lua, "Players.setCharacter: no block of the game sets a player's character");
    }
    auto called = mw::call_block_function(world, *state.set_character, args);
    // A refusal by the block itself reaches the script as an error with the block's text.
    if (!called) raise_text(lua, called.error());
    return 0;
}

int players_set_spectator(lua_State* lua, ScriptState& state) {
    bool on = read_flag_arg(lua, 2);
    side_or_raise(lua, state, false, "Players.setSpectator");
    mw::ScriptId id = entity_arg(lua, 1, "Players.setSpectator");
    // The false result covers an id that is no player, so the script gets an error instead of a
    // silent no-op.
    if (!mw::set_spectating(borrow_world(lua), id, on)) {
        raise_error(lua, "Players.setSpectator: entity {} is not a player", id);
    }
    return 0;
}

// Has no side check, unlike the setter, so both client and server scripts may ask.
int players_is_spectator(lua_State* lua) {
    mw::ScriptId id = entity_arg(lua, 1, "Players.isSpectator");
    lua_pushboolean(lua, mw::is_spectator(borrow_world(lua), id));
    return 1;
}

int players_spectators(lua_State* lua) {
    std::vector<mw::ScriptId> ids = mw::spectator_ids(borrow_world(lua));
    entities_to_lua(lua, ids);
    return 1;
}

int players_set_size(lua_State* lua, ScriptState& state) {
    float size = read_float32_arg(lua, 2);
    // An absent duration is passed on as empty, which leaves its meaning to set_player_size.
    std::optional<float> seconds = read_optional_float32_arg(lua, 3);
    side_or_raise(lua, state, false, "Players.setSize");
    mw::ScriptId id = entity_arg(lua, 1, "Players.setSize");
    if (!mw::set_player_size(borrow_world(lua), id, size, seconds)) {
        raise_error(lua, "Players.setSize: entity {} is not a player", id);
    }
    return 0;
}

int players_size(lua_State* lua) {
    mw::ScriptId id = entity_arg(lua, 1, "Players.size");
    double scale = static_cast<double>(mw::size_scale_of(borrow_world(lua), id));
    // Widening a float to double exposes its rounding error: 1.2 would show as 1.2000000476837158.
    // Rounding to six decimals gives 1200000 / 1000000, which is 1.2 again.
    lua_pushnumber(lua, std::round(scale * 1000000.0) / 1000000.0);
    return 1;
}

// Wraps a function that needs the script state into a Lua closure and stores it in the table on
// top of the stack. The closure holds its own shared pointer, so the state lives at least as long
// as the function can be called.
void set_bound(lua_State* lua, const char* name, std::shared_ptr<ScriptState> state,
               int (*body)(lua_State*, ScriptState&)) {
    luau::push_function(lua,
                        [state = std::move(state), body](lua_State* l) { return body(l, *state); });
    lua_setfield(lua, -2, name);
}

}  // namespace

void register_players(lua_State* lua, std::shared_ptr<ScriptState> state) {
    // Sized for the 14 entries set below; adding a function means raising this number to avoid a
    // rehash.
    lua_createtable(lua, 0, 14);
    set_native_functions(lua, {{"all", players_all}});
    // Both names are string literals, so the closures can keep the bare pointers.
    for (auto [short_name, key] : {std::pair{"onJoined", "Joined"}, std::pair{"onLeft", "Left"}}) {
        luau::push_function(lua, [state, short_name, key](lua_State* l) {
            return players_join_leave(l, *state, short_name, key);
        });
        lua_setfield(lua, -2, short_name);
    }
    set_bound(lua, "onAction", state, players_on_action);
    set_bound(lua, "localPlayer", state, players_local_player);
    set_bound(lua, "setCharacter", state, players_set_character);
    set_bound(lua, "data", state, detail::players_data);
    set_bound(lua, "name", state, detail::players_name);
    set_bound(lua, "cooldown", state, detail::players_cooldown);
    set_bound(lua, "setSpectator", state, players_set_spectator);
    // These entries need just the world, which they borrow on each call, so they are plain
    // functions without a captured state.
    set_native_functions(
        lua, {{"isSpectator", players_is_spectator}, {"spectators", players_spectators}});
    set_bound(lua, "setSize", state, players_set_size);
    set_native_functions(lua, {{"size", players_size}});
    lua_setglobal(lua, "Players");
}

}  // namespace dravo::script
