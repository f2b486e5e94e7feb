#pragma once
// The script value `Color`: an immutable userdata of three linear 32-bit channels (0 to 1
// once made by `Color.new` or `Color.fromHex`), `typeof` "Color", printed as "#rrggbb".

#include <optional>
#include <string_view>

#include "morva/morva-schema/value.h"

struct lua_State;

namespace dravo::script {

/// The userdata kind name of `Color` values.
inline constexpr std::string_view k_color_kind = "Color";

/// Pushes a new `Color` with the channels as they are.
void push_color(lua_State* lua, morva::schema::Rgb value);
/// The `Color` at `index`, or null when the value is of another kind.
const morva::schema::Rgb* to_color(lua_State* lua, int index);
/// The `Color` argument at `position`, else the argument error.
morva::schema::Rgb read_color_arg(lua_State* lua, int position, std::string_view member = {});
/// The reader of colour options: the channels of a `Color`, none for every other value.
std::optional<morva::schema::Rgb> read_color(lua_State* lua, int index);

/// Fills the kind's metatable; once per state, before any value.
void install_color_kind(lua_State* lua);
/// `Color.new(r, g, b)`: three required numbers, finite, clamped to 0..1.
int color_new(lua_State* lua);
/// `Color.fromHex(hex)`: "#rrggbb" decoded from sRGB.
int color_from_hex_text(lua_State* lua);

}  // namespace dravo::script
