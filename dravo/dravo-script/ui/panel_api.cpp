// The Panel table.

#include "dravo/dravo-script/ui/panel_api.h"

#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/host/native_table.h"
#include "dravo/dravo-script/ui/panel_spec.h"
#include "dravo/dravo-script/values/api_errors.h"
#include "dravo/dravo-script/values/arg_readers.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "dravo/dravo-script/values/native_work.h"
#include "dravo/dravo-script/values/script_type.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-gameui/panel_check.h"

namespace dravo::script {
namespace {

namespace gameui = morva::gameui;

// The player a call acts for and the position of its next argument.
struct Target {
    // Stays 0 on the client side, where calls take no player; it is then the player part of the
    // keys for the book and the handlers.
    std::uint32_t player = 0;
    // 1 on the client side and 2 on the server, where the player takes the first place. Callers
    // count their arguments from here, so `Panel.set` finds its changes at `next + 2`, argument 4
    // on the server.
    int next = 1;
};

Target take_player(lua_State* lua, const ScriptState& state, std::string_view api) {
    if (state.client_side) return Target{0, 1};
    // An empty call is caught before `read_player`, so that the script is told to pass the player
    // first.
    if (lua_gettop(lua) == 0) raise_text(lua, api_error(api, "pass the player first"));
    auto player = read_player(lua, 1, api);
    if (!player) raise_text(lua, player.error());
    return Target{*player, 2};
}

// A panel or element id argument: a string or a number as its text; none for anything else. A
// text too long for any id names none, and is taken as what a refusal shows of it (its first
// characters, which are longer than any id too), unread.
std::optional<std::string> text_at(lua_State* lua, int index) {
    if (lua_type(lua, index) == LUA_TSTRING) {
        const std::string_view text = text_bytes(lua, index);
        // A text of exactly the limit is still copied whole; only a longer one is cut to its shown
        // form. The cut text can't match a panel, so the later look-up fails as it would for the
        // full one.
        if (text.size() > gameui::panel_id_limit) return charged_shown(lua, text);
    }
    return charged_copy(lua, index);
}

// A bare number is refused here, although a handle whose `id` is a number is taken, since
// `text_at` reads that as text.
std::string read_panel_ref(lua_State* lua, int index, std::string_view api) {
    if (lua_type(lua, index) == LUA_TSTRING) return *text_at(lua, index);
    if (lua_type(lua, index) == LUA_TTABLE) {
        lua_getfield(lua, index, "id");
        // The id is copied into its own string before the pop, after which the stack no longer
        // holds the value.
        std::optional<std::string> id = text_at(lua, -1);
        lua_pop(lua, 1);
        if (!id) raise_text(lua, api_error(api, "the handle's id must be a string"));
        return *id;
    }
    raise_text(lua, api_error(api, "pass the handle Panel.show returned, or its id"));
}

// Pushes a table whose `Connect` holds the player and the panel's id, and looks the handlers up at
// each call. A handle kept after `Panel.remove` thus connects nothing and raises no error, and
// once the same id is shown again it connects to the new record.
void push_signal(lua_State* lua, std::shared_ptr<ScriptState> state, std::uint32_t player,
                 std::string panel, int signal) {
    lua_createtable(lua, 0, 1);
    luau::push_function(lua, [state, player, panel, signal](lua_State* l) {
        // The function is argument 2 because scripts call `handle.onPress:Connect(fn)`, where the
        // colon passes the signal's table as argument 1.
        if (lua_type(l, 2) != LUA_TFUNCTION) raise_argument_error(l, 2, "function");
        auto record = state->panel_handlers.find({player, panel});
        if (record == state->panel_handlers.end()) return 0;
        PanelHandlers& handlers = record->second;
        // The order must match the names in `panel_show`: signal 0 is press, 1 drop, 2 close and 3
        // drop_world. Swapping one side alone would send events to the wrong handlers.
        std::vector<luau::Ref>* lists[] = {&handlers.press, &handlers.drop, &handlers.close,
                                           &handlers.drop_world};
        lists[signal]->push_back(luau::ref_at(l, 2));
        return 0;
    });
    lua_setfield(lua, -2, "Connect");
}

int panel_show(lua_State* lua, const std::shared_ptr<ScriptState>& shared) {
    ScriptState& state = *shared;
    constexpr std::string_view api = "Panel.show";
    const Target target = take_player(lua, state, api);
    if (lua_type(lua, target.next) != LUA_TTABLE) {
        raise_text(lua, api_error(api, "pass the panel's table"));
    }
    // Checked early because the handler record made at the end stores the current script and reads
    // it unchecked.
    if (!state.current_script) raise_text(lua, api_error(api, "needs a running script"));
    auto panel = read_panel_spec(lua, target.next);
    if (!panel) raise_text(lua, api_error(api, panel.error()));
    // A copy, as the panel itself is moved into the book before the id is used for the handler
    // record.
    const std::string id = panel->id;
    // The handle is built before the book changes, so that a failure cannot leave half a show.
    lua_createtable(lua, 0, 6);
    lua_pushlstring(lua, id.data(), id.size());
    lua_setfield(lua, -2, "id");
    if (!state.client_side) {
        push_entity(lua, target.player);
        lua_setfield(lua, -2, "player");
    }
    const char* names[] = {"onPress", "onDrop", "onClose", "onDropWorld"};
    for (int signal = 0; signal < 4; ++signal) {
        push_signal(lua, shared, target.player, id, signal);
        lua_setfield(lua, -2, names[signal]);
    }
    auto shown = gameui::show_panel(panel_book(state), target.player, std::move(*panel));
    if (!shown) raise_text(lua, api_error(api, shown.error().message()));
    // Made only after the book took the panel, so a refused show leaves no new record. Showing an
    // id that already has one keeps the old record, with its connected functions and the script
    // stored in it.
    state.panel_handlers.try_emplace({target.player, id},
                                     PanelHandlers{{}, {}, {}, {}, *state.current_script});
    return 1;
}

int panel_set(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Panel.set";
    const Target target = take_player(lua, state, api);
    const std::string panel = read_panel_ref(lua, target.next, api);
    std::optional<std::string> element = text_at(lua, target.next + 1);
    if (!element) raise_text(lua, api_error(api, "pass the element's id"));
    const int changes = target.next + 2;
    if (lua_type(lua, changes) != LUA_TTABLE)
        raise_text(lua, api_error(api, "pass a table of changes"));
    gameui::PanelBook& book = panel_book(state);
    const gameui::PanelElement* current =
        gameui::find_panel_element(book, target.player, panel, *element);
    if (!current) raise_text(lua, no_panel_element_error(panel, *element));
    // The changes are laid over a table of the element's present fields, and the result is read as
    // a whole. With a = 1 and b = 2 present, the changes {b = 3} give a = 1 and b = 3, so fields
    // left out keep their values.
    write_panel_element(lua, *current);
    const int merged = lua_gettop(lua);
    for_each_entry(lua, changes, [&](int key, int value) {
        // The id is skipped so that a change can't rename the element; the children are read
        // separately below.
        const bool skipped = text_bytes(lua, key) == "id" || text_bytes(lua, key) == "children";
        if (!skipped) {
            // Copies are pushed because `lua_rawset` pops its key and value, while the loop still
            // needs its own.
            lua_pushvalue(lua, key);
            lua_pushvalue(lua, value);
            lua_rawset(lua, merged);
        }
        return true;
    });
    auto fields = read_element_fields(lua, merged);
    if (!fields) raise_text(lua, api_error(api, fields.error()));
    // None means that the changes don't mention children, which differs from `children = {}`, an
    // empty list that is passed on as one.
    std::optional<std::vector<gameui::PanelElement>> children;
    lua_getfield(lua, changes, "children");
    const bool has_children = !lua_isnil(lua, -1);
    lua_pop(lua, 1);
    if (has_children) {
        std::size_t count = 0;
        auto read = read_panel_children(lua, changes, 1, count);
        if (!read) raise_text(lua, api_error(api, read.error()));
        children = std::move(*read);
    }
    // Comes after every read, so a refused field or child raises its error before the book is
    // touched.
    auto set = gameui::set_panel_element(book, target.player, panel, *element, std::move(*fields),
                                         std::move(children));
    if (!set) raise_text(lua, api_error(api, set.error().message()));
    return 0;
}

int panel_remove(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Panel.remove";
    const Target target = take_player(lua, state, api);
    const std::string panel = read_panel_ref(lua, target.next, api);
    // The record goes whether or not the book still has the panel, and its close functions go with
    // it without being called here.
    const bool had_record = state.panel_handlers.erase({target.player, panel}) > 0;
    if (auto removed = gameui::remove_panel(panel_book(state), target.player, panel)) {
        state.ui_notices.emplace_back(target.player, std::move(*removed));
    }
    // Tells whether a handler record existed, not whether the book gave up a panel.
    lua_pushboolean(lua, had_record ? 1 : 0);
    return 1;
}

}  // namespace

// Each function holds a share of the state, which therefore lives as long as they do. `show` gets
// the shared pointer itself, because the signals it makes must keep a share too; the others only
// need a reference during the call.
void register_panel(lua_State* lua, std::shared_ptr<ScriptState> state) {
    lua_createtable(lua, 0, 3);
    luau::push_function(lua, [state](lua_State* l) { return panel_show(l, state); });
    lua_setfield(lua, -2, "show");
    luau::push_function(lua, [state](lua_State* l) { return panel_set(l, *state); });
    lua_setfield(lua, -2, "set");
    luau::push_function(lua, [state](lua_State* l) { return panel_remove(l, *state); });
    lua_setfield(lua, -2, "remove");
    lua_setglobal(lua, "Panel");
}

}  // namespace dravo::script
