// The `Color` value kind: channels, equality, hex text, `Color.new` and `Color.fromHex`.

#include "dravo/dravo-script/values/color_value.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/host/native_table.h"
#include "dravo/dravo-script/values/arg_readers.h"
#include "dravo/dravo-script/values/native_work.h"
#include "dravo/dravo-script/values/script_type.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-schema/coerce_dynamic.h"
#include "morva/morva-schema/field_type.h"

namespace dravo::script {
namespace {

using morva::schema::Rgb;

// Scripts see colours as userdata holding an `Rgb` of three floats, and the functions here make,
// read, compare and print them. `color_new` and `color_from_hex_text` check their input and go
// through `push_color`; the metamethods get their channels back through `read_color_arg`, which
// raises for other kinds. `install_color_kind` ties the metamethods to the kind's metatable, so it
// has to run before a script handles a colour.
int color_index(lua_State* lua) {
    Rgb c = read_color_arg(lua, 1, "Color.__index");
    std::string_view name = text_bytes(lua, 2);
    if (name == "R") {
        lua_pushnumber(lua, c.r);
    } else if (name == "G") {
        lua_pushnumber(lua, c.g);
    } else if (name == "B") {
        lua_pushnumber(lua, c.b);
    } else {
        raise_text(lua, shown_key(lua, 2) + " is not a valid member of Color");
    }
    return 1;
}

int color_newindex(lua_State* lua) { raise_text(lua, "Color values cannot be changed"); }

int color_eq(lua_State* lua) {
    Rgb a = read_color_arg(lua, 1, "Color.__eq");
    Rgb b = read_color_arg(lua, 2, "Color.__eq");
    // Exact float comparison: two colours that print the same hex text can still be unequal.
    lua_pushboolean(lua, a.r == b.r && a.g == b.g && a.b == b.b);
    return 1;
}

int color_tostring(lua_State* lua) {
    std::string text = morva::schema::color_to_hex(read_color_arg(lua, 1, "Color.__tostring"));
    lua_pushlstring(lua, text.data(), text.size());
    return 1;
}

// NaN passes through both calls unchanged because each comparison with it is false, so it must be
// refused beforehand, as `color_new` does.
float unit_clamp(float channel) { return std::min(std::max(channel, 0.0f), 1.0f); }

}  // namespace

void push_color(lua_State* lua, Rgb value) { luau::push_userdata<Rgb>(lua, k_color_kind, value); }

const Rgb* to_color(lua_State* lua, int index) {
    return luau::to_userdata<Rgb>(lua, index, k_color_kind);
}

Rgb read_color_arg(lua_State* lua, int position, std::string_view member) {
    const Rgb* value = to_color(lua, position);
    // Must not return, since the next line dereferences `value`.
    if (value == nullptr) raise_argument_error(lua, position, k_color_kind, member);
    return *value;
}

std::optional<Rgb> read_color(lua_State* lua, int index) {
    const Rgb* value = to_color(lua, index);
    if (value == nullptr) return std::nullopt;
    return *value;
}

void install_color_kind(lua_State* lua) {
    luau::push_userdata_metatable(lua, k_color_kind);
    set_native_functions(lua, {{"__index", color_index},
                               {"__newindex", color_newindex},
                               {"__eq", color_eq},
                               {"__tostring", color_tostring}});
    // Takes the metatable off again, leaving the stack as it was.
    lua_pop(lua, 1);
}

int color_new(lua_State* lua) {
    auto [r, g, b] = read_three_float32_args(lua);
    // Runs before the clamp, which would turn infinity into 1 without an error. Finite input is
    // clamped, so (2, -1, 0.5) becomes (1, 0, 0.5).
    if (!std::isfinite(r) || !std::isfinite(g) || !std::isfinite(b)) {
        raise_text(lua, "Color.new: channels must be finite");
    }
    push_color(lua, {unit_clamp(r), unit_clamp(g), unit_clamp(b)});
    return 1;
}

int color_from_hex_text(lua_State* lua) {
    std::optional<Rgb> rgb = morva::schema::color_from_hex(read_text_arg(lua, 1));
    if (!rgb) raise_text(lua, "Color.fromHex: expected \"#rrggbb\"");
    push_color(lua, *rgb);
    return 1;
}

}  // namespace dravo::script
