// The Hud and Input tables.

#include "dravo/dravo-script/ui/hud_api.h"

#include <array>
#include <cmath>
#include <limits>

#include "dravo/dravo-script/api/world_borrow.h"
#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/host/kept_memory.h"
#include "dravo/dravo-script/ui/action_down.h"
#include "dravo/dravo-script/values/api_errors.h"
#include "dravo/dravo-script/values/arg_readers.h"
#include "dravo/dravo-script/values/color_value.h"
#include "dravo/dravo-script/values/native_work.h"
#include "lib/base/number_text.h"
#include "lib/base/text.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-schema/hud_text.h"
#include "morva/morva-world/actions/actions.h"
#include "morva/morva-world/scene/client_ui.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

namespace scene = morva::world::scene;

// The order is part of the meaning: `hud_text` turns a name's place in this list straight into a
// `scene::HudAnchor`, so "Center" at index 3 becomes the enumerator with value 3. A name added or
// moved here must match that enum.
constexpr std::array<std::string_view, 7> anchor_names = {
    "TopLeft", "Top", "TopRight", "Center", "BottomLeft", "Bottom", "BottomRight"};

// Raises unless this is the client side. The functions below first read their leading arguments
// and then call this, so a bad argument on the server is reported as an argument error, not as a
// wrong side.
void check_client(lua_State* lua, const ScriptState& state, std::string_view api) {
    if (auto refused = require_side(state.client_side, true, api)) raise_text(lua, *refused);
}

// Accepts a missing argument, nil or a table and raises for the rest. After it, `has_options`
// being false can only mean that the options were left out.
void options_arg(lua_State* lua, int position) {
    const int type = lua_type(lua, position);
    if (type != LUA_TNONE && type != LUA_TNIL && type != LUA_TTABLE) {
        raise_argument_error(lua, position, "table");
    }
}

bool has_options(lua_State* lua, int position) { return lua_type(lua, position) == LUA_TTABLE; }

// The option as text (a number as its text), or none when absent.
std::optional<std::string> text_option(lua_State* lua, int options, const char* key) {
    if (!has_options(lua, options)) return std::nullopt;
    lua_getfield(lua, options, key);
    std::optional<std::string> text;
    // The value's index is given as an absolute position, which still points at the value if the
    // reader pushes something of its own; -1 would not.
    if (!lua_isnil(lua, -1)) text = read_text_arg(lua, lua_gettop(lua));
    lua_pop(lua, 1);
    return text;
}

// The option as one of a few short names: `text_option`, but a text too long for any name is
// given as empty (no name), unread.
std::optional<std::string> name_option(lua_State* lua, int options, const char* key) {
    if (!has_options(lua, options)) return std::nullopt;
    lua_getfield(lua, options, key);
    // Only a string can be too long here. A number under the key goes on to `text_option` and
    // comes back as its text.
    const bool long_text = lua_type(lua, -1) == LUA_TSTRING && !short_text(lua, -1);
    lua_pop(lua, 1);
    // An empty name is different from none: the callers see an option that was given, and it then
    // fails their list of names, where none would quietly take the default.
    if (long_text) return std::string();
    return text_option(lua, options, key);
}

// The option as a Luau reference when it is a function; none when absent; else raises.
std::optional<luau::Ref> function_option(lua_State* lua, int options, const char* key,
                                         std::string_view api) {
    if (!has_options(lua, options)) return std::nullopt;
    lua_getfield(lua, options, key);
    std::optional<luau::Ref> function;
    if (lua_type(lua, -1) == LUA_TFUNCTION) {
        // The reference is taken while the function is still on the stack; it keeps the function
        // alive after the pop below.
        function = luau::ref_at(lua, -1);
    } else if (!lua_isnil(lua, -1)) {
        raise_text(lua, api_error(api, std::string(key) + " must be a function"));
    }
    lua_pop(lua, 1);
    return function;
}

// Gives the single code point of the `key` option, or none when it is absent. An empty or overlong
// text raises.
std::optional<char32_t> key_option(lua_State* lua, int options, std::string_view api) {
    auto key = name_option(lua, options, "key");
    if (!key) return std::nullopt;
    std::size_t pos = 0;
    const char32_t c = key->empty() ? 0 : base::decode_utf8(*key, pos);
    // Decoding moves `pos` past one code point, so the text is one character just when `pos`
    // reaches its end. "é" as a single two-byte code point ends at 2 of 2 and passes; "ab" stops
    // at 1 of 2 and is refused.
    if (key->empty() || pos != key->size())
        raise_text(lua, api_error(api, "key must be one character"));
    return c;
}

// World time in seconds, counted from ticks: tick 90 at 60 ticks a second is 1.5. A rate of 0 is
// taken as 1, so there is no division by zero. Timers, toasts and banners are all stamped with
// this clock.
double world_seconds(const morva::world::World& world) {
    return static_cast<double>(world.tick) /
           static_cast<double>(std::max<std::uint32_t>(world.tick_hz, 1));
}

// Puts a widget under its key, releasing the key's handlers; the world is taken first, so a
// failed borrow leaves the handlers where they were.
// The HUD keeps the element's texts for as long as it shows: they count in the side's memory.
void apply_widget(lua_State* lua, ScriptState& state, std::string_view api,
                  scene::HudElement widget) {
    morva::world::World& world = borrow_world(lua);
    // The widget must be measured, and its key used for the erase, before it is moved into the HUD
    // below.
    reserve_kept_memory(lua, state, api, hud_element_bytes(widget));
    state.hud_handlers.erase(widget.key);
    scene::set_hud_text(world, std::move(widget));
    charge_kept_memory(state, world);
}

// Builds the whole widget from the arguments before `apply_widget` touches the world, so a refused
// option leaves an element already shown under the key as it was. Without options the text stands
// at the top left, in size 1 and white.
int hud_text(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Hud.text";
    std::string key = read_text_arg(lua, 1);
    std::string text = read_text_arg(lua, 2);
    options_arg(lua, 3);
    check_client(lua, state, api);
    scene::HudText widget{std::move(text), scene::HudAnchor::TopLeft, 1.0f, {1, 1, 1}};
    if (auto anchor = name_option(lua, 3, "anchor")) {
        auto found = std::find(anchor_names.begin(), anchor_names.end(), *anchor);
        // A text too long for a name arrives here as empty, matches no anchor and gets this same
        // message.
        if (found == anchor_names.end()) {
            raise_text(lua, api_error(api,
                                      "anchor must be one of TopLeft, Top, TopRight, Center, "
                                      "BottomLeft, Bottom, BottomRight"));
        }
        widget.anchor = static_cast<scene::HudAnchor>(found - anchor_names.begin());
    }
    if (has_options(lua, 3)) {
        lua_getfield(lua, 3, "size");
        if (!lua_isnil(lua, -1)) {
            const double size = lua_tonumber(lua, -1);
            // The type is tested as well as the value because `lua_tonumber` also converts
            // strings: "2" would give 2 but is refused. Zero, negative numbers, NaN and infinity
            // are refused too.
            if (lua_type(lua, -1) != LUA_TNUMBER || !std::isfinite(size) || !(size > 0)) {
                raise_text(lua, api_error(api, "size must be a positive number"));
            }
            widget.size = static_cast<float>(size);
        }
        lua_pop(lua, 1);
        lua_getfield(lua, 3, "color");
        if (!lua_isnil(lua, -1)) {
            auto color = read_color(lua, lua_gettop(lua));
            if (!color) raise_text(lua, api_error(api, "color must be a Color"));
            widget.color = *color;
        }
        lua_pop(lua, 1);
    }
    apply_widget(lua, state, api, scene::HudElement{std::move(key), std::move(widget)});
    return 0;
}

// A button either triggers one of three named actions or calls a script function. The options
// table is required here, since one of the two must be given.
int hud_button(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Hud.button";
    std::string key = read_text_arg(lua, 1);
    std::string label = read_text_arg(lua, 2);
    if (lua_type(lua, 3) != LUA_TTABLE) raise_argument_error(lua, 3, "table");
    check_client(lua, state, api);
    std::optional<std::string> action = name_option(lua, 3, "action");
    std::optional<luau::Ref> on_press = function_option(lua, 3, "onPress", api);
    // The two flags are equal both when neither option is given and when both are, so one test
    // refuses either mistake.
    if (action.has_value() == on_press.has_value()) {
        raise_text(lua, api_error(api, "give exactly one of action and onPress"));
    }
    if (action && *action != "primary" && *action != "interact" && *action != "jump") {
        raise_text(lua, api_error(api, "action must be primary, interact or jump"));
    }
    const std::optional<char32_t> shortcut = key_option(lua, 3, api);
    // The handler is stored with the script that made it, so a function needs `current_script` to
    // be set. This is checked before the widget is applied; otherwise a button could appear with
    // no handler behind it.
    if (on_press && !state.current_script)
        raise_text(lua, api_error(api, "needs a running script"));
    // The handler and the widget are stored together, after the world is known to be there.
    apply_widget(
        lua, state, api,
        scene::HudElement{key, scene::HudButton{std::move(label), action, std::nullopt, shortcut}});
    // This must follow `apply_widget`, which erases the handlers under the key and would remove
    // this one too. The key was copied into the widget, not moved, because it is needed again
    // here.
    if (on_press) state.hud_handlers[key] = HudHandler{*state.current_script, on_press, {}, {}};
    return 0;
}

// Both handlers are optional, and one `HudHandler` holds whichever were given.
int hud_input(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Hud.input";
    std::string key = read_text_arg(lua, 1);
    std::string text = read_text_arg(lua, 2);
    options_arg(lua, 3);
    check_client(lua, state, api);
    std::optional<luau::Ref> on_change = function_option(lua, 3, "onChange", api);
    std::optional<luau::Ref> on_submit = function_option(lua, 3, "onSubmit", api);
    if ((on_change || on_submit) && !state.current_script) {
        raise_text(lua, api_error(api, "needs a running script"));
    }
    apply_widget(lua, state, api, scene::HudElement{key, scene::HudInput{std::move(text), {}, {}}});
    // With neither function there is nothing to store, and `apply_widget` has already dropped the
    // handlers of an earlier widget under this key, so they can't fire for the new one.
    if (on_change || on_submit) {
        state.hud_handlers[key] = HudHandler{*state.current_script, {}, on_change, on_submit};
    }
    return 0;
}

// Drops the handlers together with the element, so no function stays referenced for a key that is
// gone. The memory charge comes last, when the world no longer holds the element.
int hud_remove(lua_State* lua, ScriptState& state) {
    std::string key = read_text_arg(lua, 1);
    check_client(lua, state, "Hud.remove");
    morva::world::World& world = borrow_world(lua);
    state.hud_handlers.erase(key);
    scene::remove_hud_element(world, key);
    charge_kept_memory(state, world);
    return 0;
}

// Reads the bar's fields, then lets `hud_bar_entry` accept or refuse them; what is shown is taken
// from its result, not from the raw arguments.
int hud_bar(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Hud.bar";
    std::string key = read_text_arg(lua, 1);
    if (lua_type(lua, 2) != LUA_TTABLE) raise_argument_error(lua, 2, "table");
    check_client(lua, state, api);
    // Reads a numeric field of the table, or gives none when it is nil. The none matters for
    // `value`: 0 is a valid value and must not look like a missing one.
    const auto number = [&](const char* field) -> std::optional<double> {
        lua_getfield(lua, 2, field);
        std::optional<double> value;
        if (!lua_isnil(lua, -1)) value = read_number_arg(lua, lua_gettop(lua));
        lua_pop(lua, 1);
        return value;
    };
    const std::optional<double> value = number("value");
    if (!value) raise_text(lua, api_error(api, "needs a value"));
    // A bar given just `value = 30` is therefore 30 out of 100.
    const double max = number("max").value_or(100);
    std::string label = text_option(lua, 2, "label").value_or("");
    std::string icon = text_option(lua, 2, "icon").value_or("");
    morva::schema::Rgb color{0.084f, 0.52f, 0.64f};
    lua_getfield(lua, 2, "color");
    if (!lua_isnil(lua, -1)) {
        auto given = read_color(lua, lua_gettop(lua));
        if (!given) raise_text(lua, api_error(api, "color must be a Color"));
        color = *given;
    }
    lua_pop(lua, 1);
    auto bar =
        morva::schema::hud_bar_entry(key, std::move(label), *value, max, color, std::move(icon));
    if (!bar) raise_text(lua, api_error(api, bar.error()));
    apply_widget(
        lua, state, api,
        scene::HudElement{std::move(key),
                          scene::HudBar{bar->value, static_cast<double>(bar->max),
                                        std::move(bar->label), bar->color, std::move(bar->icon)}});
    return 0;
}

// The value is kept as text, so a script may pass a number or its own formatted string.
int hud_counter(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Hud.counter";
    std::string key = read_text_arg(lua, 1);
    if (lua_type(lua, 2) != LUA_TTABLE) raise_argument_error(lua, 2, "table");
    check_client(lua, state, api);
    lua_getfield(lua, 2, "value");
    std::string value;
    // NaN and infinity fail this test and, not being strings, end in the error below, as do nil
    // and booleans.
    if (lua_type(lua, -1) == LUA_TNUMBER && std::isfinite(lua_tonumber(lua, -1))) {
        value = base::number_text(lua_tonumber(lua, -1));
    } else if (lua_type(lua, -1) == LUA_TSTRING) {
        value = read_text_arg(lua, lua_gettop(lua));
    } else {
        raise_text(lua, api_error(api, "value must be a number or a string"));
    }
    lua_pop(lua, 1);
    // "status" stands in only for an absent region. One too long for a name comes back empty and
    // is refused by the next check.
    const std::string region = name_option(lua, 2, "region").value_or("status");
    if (region != "status" && region != "currency") {
        raise_text(lua, api_error(api, "region must be \"status\" or \"currency\""));
    }
    std::string icon = text_option(lua, 2, "icon").value_or("");
    apply_widget(lua, state, api,
                 scene::HudElement{std::move(key),
                                   scene::HudCounter{std::move(value), std::move(icon), region}});
    return 0;
}

int hud_objective(lua_State* lua, ScriptState& state) {
    std::optional<std::string> text = read_optional_text_arg(lua, 1);
    check_client(lua, state, "Hud.objective");
    auto& ui = scene::client_ui(borrow_world(lua));
    // A missing, empty or all-white-space text clears the objective, so no blank line is shown.
    // Other text is stored untrimmed, cut at the limit of 120 characters.
    if (!text || base::trim_white_space(*text).empty()) {
        ui.objective.reset();
    } else {
        ui.objective = std::string(base::cut_at_char_limit(*text, 120));
    }
    return 0;
}

// Starts the timer, or clears it when called without a number. The check refuses negative and
// non-finite seconds; 0 is allowed and ends at the current time.
int hud_timer(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Hud.timer";
    const std::optional<double> seconds = read_optional_number_arg(lua, 1);
    check_client(lua, state, api);
    if (seconds && (!std::isfinite(*seconds) || *seconds < 0)) {
        raise_text(lua, api_error(api, "seconds must be a number, 0 or more"));
    }
    morva::world::World& world = borrow_world(lua);
    auto& ui = scene::client_ui(world);
    if (seconds) {
        // The end is stored as a moment on the world's clock, so nothing has to count down. At
        // tick 600 with 60 ticks a second, a timer of 30 seconds ends at 40.
        ui.timer_end = world_seconds(world) + *seconds;
    } else {
        ui.timer_end.reset();
    }
    return 0;
}

// Hands the toast on with the present world time.
int hud_toast(lua_State* lua, ScriptState& state) {
    std::string text = read_text_arg(lua, 1);
    options_arg(lua, 2);
    check_client(lua, state, "Hud.toast");
    std::string icon = text_option(lua, 2, "icon").value_or("");
    morva::world::World& world = borrow_world(lua);
    scene::push_toast(world, text, std::move(icon), world_seconds(world));
    return 0;
}

int hud_banner(lua_State* lua, ScriptState& state) {
    std::string text = read_text_arg(lua, 1);
    check_client(lua, state, "Hud.banner");
    morva::world::World& world = borrow_world(lua);
    // There is one banner slot: a new banner replaces the one before it and starts from the
    // present time. The text is cut at 80 characters.
    scene::client_ui(world).banner =
        scene::HudBanner{std::string(base::cut_at_char_limit(text, 80)), "", world_seconds(world)};
    return 0;
}

// Changes just the flag; the elements and their handlers are left in place.
int hud_set_visible(lua_State* lua, ScriptState& state) {
    const bool visible = read_flag_arg(lua, 1);
    check_client(lua, state, "Hud.setVisible");
    scene::client_ui(borrow_world(lua)).hud_visible = visible;
    return 0;
}

// Tells whether the local player holds the named action down. An unknown name is no error: it
// reads false and is logged once.
int input_is_down(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Input.isDown";
    // A name too long for any action is none: its warning shows its first characters, unread.
    const std::optional<std::string_view> short_name = short_text(lua, 1);
    std::string name = short_name || lua_type(lua, 1) != LUA_TSTRING
                           ? read_text_arg(lua, 1)
                           : charged_shown(lua, text_bytes(lua, 1));
    const bool too_long = !short_name && lua_type(lua, 1) == LUA_TSTRING;
    check_client(lua, state, api);
    const morva::world::World& world = borrow_world(lua);
    // For a too-long name, `name` holds just the shortened text for the warning. That text could
    // happen to equal a real action's name, so `too_long` rules out a match here and in the loop
    // below.
    bool known = !too_long && (name == "jump" || name == "primary" || name == "interact");
    if (!known) {
        for (const auto& action : morva::world::game_actions(world))
            known = known || (!too_long && action.id == name);
    }
    if (!known) {
        // `insert` reports whether the name is new, so a script that asks every frame adds one
        // warning, not one each frame.
        if (state.warned_action_names.insert(name).second) {
            state.log_lines.push_back(fmt::format(
                "warning: Input.isDown: {} is not a built-in or a defined game action; it reads "
                "false",
                base::quoted(shown_text(name))));
        }
        lua_pushboolean(lua, 0);
        return 1;
    }
    // Without a local player the answer is false, and the player's id is not read.
    const bool down =
        world.local_player && player_action_down(world, *world.local_player, name, true);
    lua_pushboolean(lua, down ? 1 : 0);
    return 1;
}

// Registers a function for the "Tap" event of "input". It passes false to `require_side`, as taps
// are handled on the server, where `isDown` is refused.
int input_on_tap(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Input.onTap";
    if (lua_type(lua, 1) != LUA_TFUNCTION) raise_argument_error(lua, 1, "function");
    if (auto refused = require_side(state.client_side, false, api)) raise_text(lua, *refused);
    if (auto refused = add_event_handler(state, "input", "Tap", luau::ref_at(lua, 1))) {
        raise_text(lua, api_error(api, *refused));
    }
    return 0;
}

// Expects the table to fill on top of the stack and leaves it there. Each closure holds its own
// copy of the shared pointer, so the `ScriptState` lives at least as long as a function that uses
// it.
void set_functions(
    lua_State* lua, const std::shared_ptr<ScriptState>& state,
    std::initializer_list<std::pair<const char*, int (*)(lua_State*, ScriptState&)>> entries) {
    for (auto [name, body] : entries) {
        luau::push_function(lua, [state, body](lua_State* l) { return body(l, *state); });
        // The closure is on top, so the table is at -2; setting the field pops the closure and
        // leaves the table on top for the next entry.
        lua_setfield(lua, -2, name);
    }
}

}  // namespace

// Both tables are built on either side, so a call on the wrong side gets a clear refusal, not an
// error about a missing global. The sizes 11 and 2 match the entries below and should follow them
// when one is added.
void register_hud_input(lua_State* lua, std::shared_ptr<ScriptState> state) {
    lua_createtable(lua, 0, 11);
    set_functions(lua, state,
                  {{"text", hud_text},
                   {"button", hud_button},
                   {"input", hud_input},
                   {"remove", hud_remove},
                   {"bar", hud_bar},
                   {"counter", hud_counter},
                   {"objective", hud_objective},
                   {"timer", hud_timer},
                   {"toast", hud_toast},
                   {"banner", hud_banner},
                   {"setVisible", hud_set_visible}});
    lua_setglobal(lua, "Hud");
    lua_createtable(lua, 0, 2);
    set_functions(lua, state, {{"isDown", input_is_down}, {"onTap", input_on_tap}});
    lua_setglobal(lua, "Input");
}

}  // namespace dravo::script
