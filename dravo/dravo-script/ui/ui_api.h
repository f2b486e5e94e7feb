#pragma once
// The `Ui` table of server scripts: menus for one player (`open`, `update`, `close`) on the
// state's menu book, and notices (`toast`, `banner`, `share`, `theme`). Every successful call
// appends the message for the player's client to the state's `ui_notices`.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-gameui/records.h"

struct lua_State;

namespace dravo::script {

struct ScriptState;

/// Creates the global `Ui` (both sides; each function checks the side when called).
void register_ui(lua_State* lua, std::shared_ptr<ScriptState> state);

/// Adds `toast`, `banner`, `share` and `theme` to the `Ui` table at the top of the stack.
void register_ui_notices(lua_State* lua, std::shared_ptr<ScriptState> state);

/// Charges one pick on an engine menu to the player's pick budget at `tick`, making the menu
/// book first when there is none; true when the pick may go ahead.
bool allow_menu_pick(ScriptState& state, std::uint32_t player, std::uint32_t tick);

/// A client's whole script UI again: the theme when an accent is set, then the player's
/// menus, bottom first, then their panels (which count as sent).
std::vector<morva::gameui::UiMessage> ui_state_for_player(ScriptState& state, std::uint32_t player);

/// A menu id from a handle table's `id` or a bare integer; else "<api>: not a menu" or
/// "<api>: pass the handle Ui.open returned".
std::expected<std::uint32_t, std::string> read_menu_handle(lua_State* lua, int index,
                                                           std::string_view api);

}  // namespace dravo::script
