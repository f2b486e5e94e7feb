// The Actions table.

#include "dravo/dravo-script/ui/actions_api.h"

#include <fmt/format.h>

#include <cmath>

#include "dravo/dravo-package/action_def.h"
#include "dravo/dravo-script/api/world_borrow.h"
#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/values/api_errors.h"
#include "dravo/dravo-script/values/arg_readers.h"
#include "dravo/dravo-script/values/native_work.h"
#include "lib/base/text.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/package/validate.h"
#include "morva/morva-world/scene/client_ui.h"

namespace dravo::script {
namespace {

namespace scene = morva::world::scene;

void check_client(lua_State* lua, const ScriptState& state, std::string_view api) {
    if (auto refused = require_side(state.client_side, true, api)) raise_text(lua, *refused);
}

// The spec field as text: none when absent; a string, or a number as its text.
std::optional<std::string> text_field(lua_State* lua, const char* field) {
    // Reads from argument 1, so the caller must have checked that it is a table. The value's
    // absolute position is passed on, so an error can only name that stack slot, not the field.
    lua_getfield(lua, 1, field);
    std::optional<std::string> text;
    if (!lua_isnil(lua, -1)) text = read_text_arg(lua, lua_gettop(lua));
    lua_pop(lua, 1);
    return text;
}

// Reads and checks the whole spec before it borrows the world, so a bad field raises while the
// world is still unchanged. Fields left out keep what `new_action` gave them, except `key`, which
// is overwritten with none.
int actions_define(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Actions.define";
    if (lua_type(lua, 1) != LUA_TTABLE) raise_argument_error(lua, 1, "table");
    check_client(lua, state, api);
    std::optional<std::string> id = text_field(lua, "id");
    if (!id) raise_text(lua, api_error(api, "needs an id"));
    std::optional<std::string> key = text_field(lua, "key");
    std::optional<char32_t> key_char;
    if (key) {
        std::size_t pos = 0;
        const char32_t c = key->empty() ? 0 : base::decode_utf8(*key, pos);
        // One character means that decoding from byte 0 ends exactly at the end of the text: "E"
        // ends at 1 of 1 and passes, while "ab" stops at 1 of 2 and is refused. The empty text is
        // caught first, as it has nothing to decode.
        if (key->empty() || pos != key->size() || !base::is_valid_utf8(*key)) {
            raise_text(lua, api_error(api, "key must be one character"));
        }
        key_char = c;
    }
    package::ActionDef action = package::new_action(*id);
    action.key = key_char;
    if (auto label = text_field(lua, "label")) action.label = std::move(*label);
    if (auto icon = text_field(lua, "icon")) action.icon = std::move(*icon);
    lua_getfield(lua, 1, "priority");
    if (!lua_isnil(lua, -1)) {
        const double priority = lua_tonumber(lua, -1);
        // The type test refuses numeric strings such as "5", which `lua_tonumber` would convert.
        // NaN fails the comparison with its floor, 3.5 is no whole number and 256 is above the
        // range, so the cast to 8 bits below loses nothing.
        if (lua_type(lua, -1) != LUA_TNUMBER || priority != std::floor(priority) || priority < 0 ||
            priority > 255) {
            raise_argument_error(lua, 1, "priority 0 to 255");
        }
        action.priority = static_cast<std::uint8_t>(priority);
    }
    lua_pop(lua, 1);
    lua_getfield(lua, 1, "hold");
    // Lua truth applies here: 0 and an empty string turn `hold` on, only `false` turns it off, and
    // nil leaves the default.
    if (!lua_isnil(lua, -1)) action.hold = lua_toboolean(lua, -1) != 0;
    lua_pop(lua, 1);
    if (auto slot = text_field(lua, "slot")) {
        auto parsed = package::action_slot_from_name(*slot);
        if (!parsed) {
            raise_text(lua,
                       api_error(api, "slot must be button, right, left_tap, right_tap or off"));
        }
        action.slot = *parsed;
    }
    // Runs once all fields are in place, since it judges the action as a whole, and before the
    // action is moved into the world.
    if (auto refusal = morva::world::package::validate_action(action)) {
        raise_text(lua, api_error(api, *refusal));
    }
    morva::world::World& world = borrow_world(lua);
    if (auto refusal = scene::define_script_action(world, std::move(action))) {
        raise_text(lua, api_error(api, *refusal));
    }
    return 0;
}

// A string that is too long leaves `id` empty and is refused only after the side check, the flag
// and the borrow, so errors come in the same order as for a short unknown id. A value that is not
// a string goes to `read_text_arg`.
int actions_show(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Actions.show";
    // An id too long to name an action names none: it is refused unread, its first
    // characters shown, as any unknown id's are.
    const std::optional<std::string_view> short_id = short_text(lua, 1);
    std::string id = short_id || lua_type(lua, 1) != LUA_TSTRING ? read_text_arg(lua, 1) : "";
    check_client(lua, state, api);
    const bool shown = read_flag_arg(lua, 2);
    morva::world::World& world = borrow_world(lua);
    if (!short_id && lua_type(lua, 1) == LUA_TSTRING) {
        raise_text(lua, api_error(api, fmt::format("no action \"{}\"",
                                                   charged_shown(lua, text_bytes(lua, 1)))));
    }
    // A true result means refusal; the script is told that no such action exists.
    if (scene::set_action_shown(world, id, shown)) {
        raise_text(lua, api_error(api, fmt::format("no action \"{}\"", shown_text(id))));
    }
    return 0;
}

int actions_quick_use(lua_State* lua, ScriptState& state) {
    check_client(lua, state, "Actions.quickUse");
    const bool on = read_flag_arg(lua, 1);
    // The stored flag is the inverse of the argument: `Actions.quickUse(false)` sets
    // `quick_use_off` to true.
    scene::client_ui(borrow_world(lua)).quick_use_off = !on;
    return 0;
}

}  // namespace

void register_actions(lua_State* lua, std::shared_ptr<ScriptState> state) {
    const std::pair<const char*, int (*)(lua_State*, ScriptState&)> entries[] = {
        {"define", actions_define}, {"show", actions_show}, {"quickUse", actions_quick_use}};
    lua_createtable(lua, 0, 3);
    for (auto [name, body] : entries) {
        // Each function holds its own share of the state, which therefore lives at least as long
        // as any of them can be called.
        luau::push_function(lua, [state, body](lua_State* l) { return body(l, *state); });
        lua_setfield(lua, -2, name);
    }
    lua_setglobal(lua, "Actions");
}

}  // namespace dravo::script
