// The Ui table's menu functions.

#include "dravo/dravo-script/ui/ui_api.h"

#include <fmt/format.h>

#include <cmath>

#include "dravo/dravo-script/api/world_borrow.h"
#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/host/native_table.h"
#include "dravo/dravo-script/ui/menu_readers.h"
#include "dravo/dravo-script/ui/menu_spec.h"
#include "dravo/dravo-script/values/api_errors.h"
#include "dravo/dravo-script/values/arg_readers.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "dravo/dravo-script/values/native_work.h"
#include "dravo/dravo-script/values/spec_readers.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

namespace gameui = morva::gameui;

// Opens, patches and closes one player's menus from Luau by changing the state's menu book and
// queueing the resulting messages in `ui_notices`. Open and update check their arguments and the
// side, read the spec, change the book, and only then keep the ingredient reads, the handle entry
// and the message, so a refused call leaves those as they were. `menu_handles`, keyed by menu id,
// joins a script's handle to its listeners, owner and actions. The same book is charged for picks
// and replayed to rebuild a client's UI.
void check_server(lua_State* lua, const ScriptState& state, std::string_view api) {
    if (auto refused = require_side(state.client_side, false, api)) raise_text(lua, *refused);
}

// Callers use the result unchecked: a failed read raises its own text here and never reaches the
// dereference below.
EntityId player_arg(lua_State* lua, int position, std::string_view api) {
    auto player = read_player(lua, position, api);
    if (!player) raise_text(lua, player.error());
    return *player;
}

void table_arg(lua_State* lua, int position) {
    if (lua_type(lua, position) != LUA_TTABLE) raise_argument_error(lua, position, "table");
}

// A menu signal: a table whose `Connect(self, handler)` adds a pick or close listener.
void push_signal(lua_State* lua, std::shared_ptr<ScriptState> state, std::uint32_t menu,
                 bool picks) {
    // The closure holds the menu's id rather than a pointer to its entry, so a handle that
    // outlives its menu stays harmless: the lookup fails and `Connect` does nothing. Its shared
    // pointer keeps the state alive as long as the script can reach the function.
    lua_createtable(lua, 0, 1);
    luau::push_function(lua, [state, menu, picks](lua_State* l) {
        // Position 1 is the signal table itself, because scripts call this as a method; the
        // handler is therefore argument 2.
        if (lua_type(l, 2) != LUA_TFUNCTION) raise_argument_error(l, 2, "function");
        auto entry = state->menu_handles.find(menu);
        if (entry == state->menu_handles.end()) return 0;
        auto& listeners = picks ? entry->second.pick_listeners : entry->second.close_listeners;
        // The list holds a reference to the handler, since the stack slot is gone once this call
        // returns.
        listeners.push_back(luau::ref_at(l, 2));
        return 0;
    });
    lua_setfield(lua, -2, "Connect");
}

// The game's item definitions, as the lent world holds them (none without a world).
std::span<const package::ItemDef> item_definitions(lua_State* lua) {
    // The span points into the world's own item list and copies nothing, so use it only within the
    // current native call.
    const morva::world::World* world = lent_world(lua);
    return world ? std::span<const package::ItemDef>(world->items)
                 : std::span<const package::ItemDef>{};
}

int ui_open(lua_State* lua, const std::shared_ptr<ScriptState>& shared) {
    ScriptState& state = *shared;
    constexpr std::string_view api = "Ui.open";
    // The argument type is checked before the side, so a wrong second argument gives the argument
    // error on either side.
    table_arg(lua, 2);
    check_server(lua, state, api);
    const EntityId player = player_arg(lua, 1, api);
    // The entry records which script opened the menu, so a call made while no script is current is
    // refused.
    if (!state.current_script) raise_text(lua, api_error(api, "needs a running script"));
    const std::size_t script = *state.current_script;
    // What this menu's read may keep, kept only once the book has accepted the menu.
    IngredientReads fresh;
    auto read = read_menu_spec(lua, 2, api, item_definitions(lua), &state.ingredient_reads, &fresh);
    if (!read) raise_text(lua, read.error());
    weigh_reads(lua, fresh);
    // `optional` is read from the script's table apart from the spec, and it selects which of the
    // two open functions runs below.
    auto optional = read_flag_field(SpecTable{lua, "the menu", 2}, "optional");
    if (!optional) raise_text(lua, optional.error());
    // Everything the script gets is built before the book changes, so that no failure after
    // the open (out of memory) can leave a menu in the book without its handle entry. The
    // book gives the next id to the menu it opens. The book keeps the menu as read, which
    // `Ui.update` lays a patch over: nothing the script keeps reaches into it.
    gameui::MenuBook& book = menu_book(state);
    // With `next_id` at 7, the handle's `id` and both signals carry 7, and the book then opens the
    // menu as 7. Nothing between this line and the open may open another menu, or the handle would
    // name the wrong one.
    const std::uint32_t id = book.next_id;
    lua_createtable(lua, 0, 5);
    // An absolute index, because each value pushed for a field would shift a relative one.
    const int handle = lua_gettop(lua);
    lua_pushnumber(lua, id);
    lua_setfield(lua, handle, "id");
    push_entity(lua, player);
    lua_setfield(lua, handle, "player");
    lua_getfield(lua, 2, "kind");
    lua_setfield(lua, handle, "kind");
    push_signal(lua, shared, id, true);
    lua_setfield(lua, handle, "onPick");
    push_signal(lua, shared, id, false);
    lua_setfield(lua, handle, "onClose");
    // Both listener lists start empty. They fill only through `Connect`, which finds this entry by
    // id once it is stored below.
    MenuHandleEntry entry{
        {}, {}, script, player, std::move(read->defaulted), std::move(read->actions)};
    auto opened =
        *optional ? gameui::open_optional_menu(book, player, std::move(read->title),
                                               std::move(read->spec))
                  : gameui::open_menu(book, player, std::move(read->title), std::move(read->spec));
    // A refusal from the book raises before the reads, the entry or the message are stored; the
    // handle table built above is simply left to the collector.
    if (!opened) raise_text(lua, api_error(api, opened.error().message()));
    keep_reads(state.ingredient_reads, std::move(fresh));
    // Stored under the id the book reports, which is what the signals look up.
    state.menu_handles[opened->menu] = std::move(entry);
    state.ui_notices.emplace_back(player, std::move(opened->message));
    // Each field assignment popped its value, so the handle is on top of the stack and is the one
    // result.
    return 1;
}

// The player's open menu of that id in the book; null when it is not open.
const gameui::OpenMenu* open_menu_of(ScriptState& state, std::uint32_t player, std::uint32_t id) {
    // The result points into the book's own list, so it holds only until the book next changes.
    // `ui_update` therefore finishes reading from it before it applies the patch.
    const gameui::MenuBook& book = menu_book(state);
    const auto list = book.open_menus.find(player);
    if (list == book.open_menus.end()) return nullptr;
    for (const gameui::OpenMenu& menu : list->second) {
        if (menu.menu == id) return &menu;
    }
    return nullptr;
}

int ui_update(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Ui.update";
    table_arg(lua, 3);
    check_server(lua, state, api);
    const EntityId player = player_arg(lua, 1, api);
    auto menu = read_menu_handle(lua, 2, api);
    if (!menu) raise_text(lua, menu.error());
    auto entry = state.menu_handles.find(*menu);
    // A closed menu or one that belongs to another player is an ordinary `false`, while a
    // malformed handle raises above. Scripts can thus update a menu the player may already have
    // closed.
    if (entry == state.menu_handles.end() || entry->second.player != player) {
        lua_pushboolean(lua, 0);
        return 1;
    }
    // The handle entry alone does not prove that the menu is open; the book decides, and it also
    // supplies the title and body that the patch starts from.
    const gameui::OpenMenu* current = open_menu_of(state, player, *menu);
    if (!current) {
        lua_pushboolean(lua, 0);
        return 1;
    }
    // The patch is read over the menu as the book keeps it: its fields replace those, the
    // others stay, and the kind stays the menu's.
    IngredientReads fresh;
    // Actions and defaulted fields come from the handle entry because the book keeps only the
    // title and the body.
    const MenuBase base{current->title, current->body, entry->second.actions,
                        entry->second.defaulted};
    auto read =
        read_menu_spec(lua, 3, api, item_definitions(lua), &state.ingredient_reads, &fresh, &base);
    if (!read) raise_text(lua, read.error());
    weigh_reads(lua, fresh);
    auto updated = gameui::update_menu(menu_book(state), player, *menu, std::move(read->title),
                                       std::move(read->spec));
    if (!updated) raise_text(lua, api_error(api, updated.error().message()));
    // Two failures are told apart here: an error from the book raises, while success without a
    // message means nothing was updated and returns `false`, with the reads and the entry
    // untouched.
    if (!*updated) {
        lua_pushboolean(lua, 0);
        return 1;
    }
    keep_reads(state.ingredient_reads, std::move(fresh));
    // Replaced only after the book has taken the patch, so a refused patch leaves the actions
    // matching the menu still shown. The listeners are not touched and go on working across
    // updates.
    if (auto still = state.menu_handles.find(*menu); still != state.menu_handles.end()) {
        still->second.defaulted = std::move(read->defaulted);
        still->second.actions = std::move(read->actions);
    }
    state.ui_notices.emplace_back(player, std::move(**updated));
    lua_pushboolean(lua, 1);
    return 1;
}

int ui_close(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Ui.close";
    check_server(lua, state, api);
    const EntityId player = player_arg(lua, 1, api);
    auto menu = read_menu_handle(lua, 2, api);
    if (!menu) raise_text(lua, menu.error());
    // The book is asked directly, with the player and the id together, so closing a menu that is
    // not open returns `false` and queues nothing.
    auto closed = gameui::close_menu(menu_book(state), player, *menu);
    if (!closed) {
        lua_pushboolean(lua, 0);
        return 1;
    }
    // Dropping the entry drops its listeners and actions too; a `Connect` on a handle the script
    // still holds then has no effect.
    state.menu_handles.erase(*menu);
    state.ui_notices.emplace_back(player, std::move(*closed));
    lua_pushboolean(lua, 1);
    return 1;
}

}  // namespace

// Accepts whole ids from 0 to 4294967295, as a bare number or in a handle's `id`. For bare
// numbers, -1 and 4294967296 give "not a menu", while 1.5, NaN and 1e19 fall through to the last
// error, which asks for the handle.
std::expected<std::uint32_t, std::string> read_menu_handle(lua_State* lua, int index,
                                                           std::string_view api) {
    const int type = lua_type(lua, index);
    if (type == LUA_TNUMBER) {
        const double value = lua_tonumber(lua, index);
        // The bounds are those of a signed 64-bit integer. They also keep out infinity, which
        // equals its own floor.
        const bool integer = value == std::floor(value) && value >= -9.2233720368547758e18 &&
                             value < 9.2233720368547758e18;
        if (integer) {
            if (value >= 0 && value <= 4294967295.0) return static_cast<std::uint32_t>(value);
            return std::unexpected(api_error(api, "not a menu"));
        }
    } else if (type == LUA_TTABLE) {
        lua_getfield(lua, index, "id");
        // Both calls convert numeric strings, so an `id` of "7" reads as 7. A missing `id` reads
        // as 0, which is why `number` must be checked as well.
        const double value = lua_tonumber(lua, -1);
        const bool number = lua_isnumber(lua, -1) != 0;
        lua_pop(lua, 1);
        // The range is tested before the cast, since converting an out-of-range double to an
        // unsigned integer is undefined.
        if (number && value >= 0 && value <= 4294967295.0 && value == std::floor(value)) {
            return static_cast<std::uint32_t>(value);
        }
        return std::unexpected(api_error(api, "the handle's id is not a menu id"));
    }
    return std::unexpected(api_error(api, "pass the handle Ui.open returned"));
}

bool allow_menu_pick(ScriptState& state, std::uint32_t player, std::uint32_t tick) {
    // `menu_book` creates the book on demand, unlike the replay below, which tests the pointer and
    // leaves a missing book missing.
    return gameui::allow_pick(menu_book(state), player, tick);
}

std::vector<gameui::UiMessage> ui_state_for_player(ScriptState& state, std::uint32_t player) {
    std::vector<gameui::UiMessage> out;
    // Without an accent no theme message is sent at all.
    if (state.current_accent) out.emplace_back(gameui::ui::kind::Theme{state.current_accent});
    if (state.menu_book) {
        for (auto& message : gameui::menu_state_for_player(*state.menu_book, player)) {
            out.push_back(std::move(message));
        }
    }
    if (state.panel_book) {
        for (auto& message : gameui::panel_state_for_player(*state.panel_book, player)) {
            out.push_back(std::move(message));
        }
    }
    return out;
}

void register_ui(lua_State* lua, std::shared_ptr<ScriptState> state) {
    // Room for the three functions added here and the four notices.
    lua_createtable(lua, 0, 7);
    luau::push_function(lua, [state](lua_State* l) { return ui_open(l, state); });
    lua_setfield(lua, -2, "open");
    luau::push_function(lua, [state](lua_State* l) { return ui_update(l, *state); });
    lua_setfield(lua, -2, "update");
    luau::push_function(lua, [state](lua_State* l) { return ui_close(l, *state); });
    lua_setfield(lua, -2, "close");
    // Must run while the table is on top of the stack, and last, because it takes over the shared
    // pointer that the closures above copied.
    register_ui_notices(lua, std::move(state));
    lua_setglobal(lua, "Ui");
}

}  // namespace dravo::script
