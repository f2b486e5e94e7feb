// The Ui table's notices: toasts, banners, share moments and the accent colour.

#include <cmath>

#include "dravo/dravo-script/api/world_borrow.h"
#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/ui/menu_readers.h"
#include "dravo/dravo-script/ui/ui_api.h"
#include "dravo/dravo-script/values/api_errors.h"
#include "dravo/dravo-script/values/arg_readers.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "dravo/dravo-script/values/native_work.h"
#include "dravo/dravo-script/values/spec_readers.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-gameui/notices.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

namespace gameui = morva::gameui;
namespace kind = gameui::ui::kind;

// Turns notice calls into UI messages and appends them to the state's `ui_notices`. Toast, banner
// and share each address one player: they read their arguments, resolve the player through
// `notice_player` and pass the message to `queue_checked`, which raises instead of queueing one
// that is refused. Theme differs: it stores the accent in the state and queues a message for every
// joined player, so clients that are sent their UI again later get the same colour. Limits on text
// are applied to the raw Luau string first, before it is copied.
EntityId notice_player(lua_State* lua, const ScriptState& state, std::string_view api) {
    if (auto refused = require_side(state.client_side, false, api)) raise_text(lua, *refused);
    auto player = read_player(lua, 1, api);
    if (!player) raise_text(lua, player.error());
    return *player;
}

void queue_checked(lua_State* lua, ScriptState& state, std::string_view api, EntityId player,
                   gameui::UiMessage message) {
    // Checked before the append, so a refused message never enters the queue.
    if (auto refusal = gameui::check_ui_message(message)) raise_text(lua, api_error(api, *refusal));
    state.ui_notices.emplace_back(player, std::move(message));
}

// The notice text at argument 2, a string past the notices' limit refused before it is read.
std::string notice_text(lua_State* lua, std::string_view api, std::string_view label) {
    // Only strings are measured here. A number is written out by `read_text_arg`, which also
    // raises the argument error for other types.
    if (lua_type(lua, 2) == LUA_TSTRING) {
        if (auto refusal = gameui::notice_text_refusal(label, text_bytes(lua, 2).size())) {
            raise_text(lua, api_error(api, *refusal));
        }
    }
    return read_text_arg(lua, 2);
}

int ui_toast(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Ui.toast";
    std::string text = notice_text(lua, api, "the toast's text");
    // An absent argument and an explicit nil have different type codes, so both are let through;
    // anything else but a table is refused before the player is read.
    const int options = lua_type(lua, 3);
    if (options != LUA_TNONE && options != LUA_TNIL && options != LUA_TTABLE) {
        raise_argument_error(lua, 3, "table");
    }
    const EntityId player = notice_player(lua, state, api);
    std::string icon;
    if (options == LUA_TTABLE) {
        // An icon past the notices' limit is refused before it is read, as the text is.
        lua_getfield(lua, 3, "icon");
        // A value that is not a string counts as 0 bytes here and is left for `read_text_field` to
        // judge.
        const bool string = lua_type(lua, -1) == LUA_TSTRING;
        const std::size_t bytes = string ? text_bytes(lua, -1).size() : 0;
        // The measured view is no longer needed, so the stack is restored before the field is read
        // again by name.
        lua_pop(lua, 1);
        if (auto refusal = gameui::notice_text_refusal("the toast's icon", bytes)) {
            raise_text(lua, api_error(api, *refusal));
        }
        auto read = read_text_field(SpecTable{lua, "the toast", 3}, "icon", "");
        if (!read) raise_text(lua, read.error());
        icon = std::move(*read);
    }
    queue_checked(lua, state, api, player, kind::Toast{std::move(text), std::move(icon)});
    return 0;
}

int ui_banner(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Ui.banner";
    std::string text = notice_text(lua, api, "the banner");
    const EntityId player = notice_player(lua, state, api);
    queue_checked(lua, state, api, player, kind::Banner{std::move(text)});
    return 0;
}

int ui_share(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Ui.share";
    if (lua_type(lua, 2) != LUA_TTABLE) raise_argument_error(lua, 2, "table");
    const EntityId player = notice_player(lua, state, api);
    // Its texts past the notices' limit are refused before they are read; the kind is one of
    // four short names, compared unread.
    const SpecTable moment{lua, "the share moment", 2, gameui::notice_text_limit};
    constexpr std::array<std::string_view, 4> kinds = {"time", "score", "reached", "unlocked"};
    // The string is compared in place, without a copy, while it is still on the stack.
    lua_getfield(lua, 2, "kind");
    const int kind_type = lua_type(lua, -1);
    // Empty for any value but a string.
    const std::string_view kind_text = text_bytes(lua, -1);
    // The array's size, 4, stands for "no match". A match stores its position, so "reached"
    // becomes 2, and that index is what the message carries; reordering the names would change
    // what clients receive.
    std::size_t kind = kinds.size();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kind_text == kinds[i]) kind = i;
    }
    // Popped only after the comparison, because `kind_text` points into the string that Luau owns.
    lua_pop(lua, 1);
    // A kind of the wrong type goes through the field reader first, so that its own error is
    // raised if it has one; nil and unknown strings go straight to the list of allowed names
    // below.
    if (kind_type != LUA_TSTRING && kind_type != LUA_TNIL) {
        auto read = read_text_field(moment, "kind", "");
        if (!read) raise_text(lua, read.error());
    }
    if (kind == kinds.size()) {
        raise_text(lua, field_type_error(moment, "kind",
                                         "\"time\", \"score\", \"reached\" or \"unlocked\""));
    }
    auto name = read_text_field(moment, "name", "");
    if (!name) raise_text(lua, name.error());
    auto value = read_number_field(moment, "value", 0);
    if (!value) raise_text(lua, value.error());
    // Tested before rounding, so -0.4 is refused instead of becoming 0.
    if (*value < 0) raise_text(lua, field_type_error(moment, "value", "0 or more"));
    // Halves round up and the result is capped to fit 32 bits: 12.5 becomes 13, and 5000000000
    // becomes 4294967295.
    const auto points = static_cast<std::uint32_t>(std::min(std::round(*value), 4294967295.0));
    queue_checked(lua, state, api, player,
                  kind::Share{static_cast<std::uint8_t>(kind), std::move(*name), points});
    return 0;
}

int ui_theme(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Ui.theme";
    if (lua_type(lua, 1) != LUA_TTABLE) raise_argument_error(lua, 1, "table");
    if (auto refused = require_side(state.client_side, false, api)) raise_text(lua, *refused);
    lua_getfield(lua, 1, "accent");
    // Stays empty when `accent` is nil. That is a valid call: it clears the stored accent and
    // sends each player a theme without a colour.
    std::optional<std::array<std::uint8_t, 3>> accent;
    if (!lua_isnil(lua, -1)) {
        // The value just pushed is passed by its absolute index, which stays right if the reader
        // pushes more.
        auto read = read_color_or_hex(lua, lua_gettop(lua), {});
        if (!read) raise_text(lua, api_error(api, read.error()));
        accent = *read;
    }
    lua_pop(lua, 1);
    // The accent is kept only together with its messages: without a world nothing changes.
    const morva::world::World& world = borrow_world(lua);
    const std::vector<morva::world::ScriptId> players = morva::world::joined_player_ids(world);
    // Kept for `ui_state_for_player`, which sends it when a client's UI is rebuilt.
    state.current_accent = accent;
    for (const auto player : players) state.ui_notices.emplace_back(player, kind::Theme{accent});
    return 0;
}

}  // namespace

void register_ui_notices(lua_State* lua, std::shared_ptr<ScriptState> state) {
    // The functions share one signature, so a single loop can bind them. Each closure holds its
    // own copy of the shared pointer, and each assignment pops the function, leaving the `Ui`
    // table on top for the next one.
    const std::pair<const char*, int (*)(lua_State*, ScriptState&)> entries[] = {
        {"toast", ui_toast}, {"banner", ui_banner}, {"share", ui_share}, {"theme", ui_theme}};
    for (auto [name, body] : entries) {
        luau::push_function(lua, [state, body](lua_State* l) { return body(l, *state); });
        lua_setfield(lua, -2, name);
    }
}

}  // namespace dravo::script
