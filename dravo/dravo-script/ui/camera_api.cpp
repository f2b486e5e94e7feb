// The Camera table.

#include "dravo/dravo-script/ui/camera_api.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "dravo/dravo-script/api/world_borrow.h"
#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/values/api_errors.h"
#include "dravo/dravo-script/values/arg_readers.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "dravo/dravo-script/values/native_work.h"
#include "dravo/dravo-script/values/script_type.h"
#include "dravo/dravo-script/values/vector3_value.h"
#include "lib/base/float_narrow.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/camera/camera.h"
#include "morva/morva-world/camera/mode.h"
#include "morva/morva-world/camera/requests.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

namespace mw = morva::world;
namespace cr = mw::camera_request;

// The position in this list is the mode number handed to the world, so "top_down" is 3 and "flat"
// is 6. Reordering the names would change what scripts select and what `Camera.mode` reports.
constexpr std::array<const char*, 7> k_mode_names = {
    "third_person", "first_person", "shoulder", "top_down", "fixed", "side_scroller", "flat"};
// The position is the ease number stored in a cue, and `k_ease_in_out` must stay the position of
// "easeInOut".
constexpr std::array<const char*, 4> k_ease_names = {"linear", "easeIn", "easeOut", "easeInOut"};
constexpr std::uint8_t k_ease_in_out = 3;

template <std::size_t N>
std::string one_of_text(const std::array<const char*, N>& names) {
    // For the eases this gives: expected one of "linear", "easeIn", "easeOut", "easeInOut". The
    // text is built from the same list that is searched, so the two cannot drift apart.
    std::string text = "expected one of ";
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) text += ", ";
        text += '"';
        text += names[i];
        text += '"';
    }
    return text;
}

// The index of `text` among `names`, byte for byte.
template <std::size_t N>
std::optional<std::uint8_t> index_of(const std::array<const char*, N>& names,
                                     std::string_view text) {
    for (std::size_t i = 0; i < N; ++i) {
        if (text == names[i]) return static_cast<std::uint8_t>(i);
    }
    return std::nullopt;
}

// The world lent to scripts, else raises "<api>: the world is only available ...".
mw::World& borrow_world_for(lua_State* lua, std::string_view api) {
    // Takes the api name so that the error can begin with it; the functions that call
    // `borrow_world` directly pass no name.
    mw::World* world = lent_world(lua);
    if (world == nullptr) raise_text(lua, api_error(api, k_world_not_lent));
    return *world;
}

// The options argument: none for nil or absent, else it must be a table.
std::optional<int> options_at(lua_State* lua, int position) {
    const int type = lua_type(lua, position);
    // `LUA_TNONE` is an argument that was not passed and `LUA_TNIL` one passed as nil; both mean
    // no options. The returned position stays valid while the option readers push and pop above
    // it, as the callers pass positions counted from the bottom.
    if (type == LUA_TNONE || type == LUA_TNIL) return std::nullopt;
    if (type != LUA_TTABLE) raise_argument_error(lua, position, "table");
    return position;
}

// An option read as an optional 32-bit number; any other value is a conversion error.
std::optional<float> float_option(lua_State* lua, int options, const char* key) {
    lua_getfield(lua, options, key);
    std::optional<float> value;
    // Compares the exact type, so the string "2" is refused although Lua could convert it to a
    // number. An absent key gives none, which leaves the default to the caller.
    if (lua_type(lua, -1) == LUA_TNUMBER) {
        value = base::narrow_to_f32(lua_tonumber(lua, -1));
    } else if (!lua_isnil(lua, -1)) {
        raise_error(lua, "invalid option '{}' (number expected, got {})", key,
                    script_type_name(lua, -1));
    }
    lua_pop(lua, 1);
    return value;
}

// An option read as optional text; any other value is a conversion error. The options are
// names of a few letters: a text too long for any of them is given as what a refusal shows of it
// (its first characters, which name none), unread.
std::optional<std::string> text_option(lua_State* lua, int options, const char* key) {
    lua_getfield(lua, options, key);
    std::optional<std::string> value;
    // The shortened text still goes back to the caller, which finds it among no names and raises
    // its usual refusal. The exact type test keeps numbers from being accepted as text.
    if (lua_type(lua, -1) == LUA_TSTRING && !short_text(lua, -1)) {
        value = charged_shown(lua, text_bytes(lua, -1));
    } else if (lua_type(lua, -1) == LUA_TSTRING) {
        value = charged_copy(lua, -1);
    } else if (!lua_isnil(lua, -1)) {
        raise_error(lua, "invalid option '{}' (string expected, got {})", key,
                    script_type_name(lua, -1));
    }
    lua_pop(lua, 1);
    return value;
}

// An option that must be a Vector3 when given; `refusal` names the failure.
std::optional<mw::Vec3> vector_option(lua_State* lua, int options, const char* key,
                                      std::string_view api, std::string_view refusal) {
    lua_getfield(lua, options, key);
    std::optional<mw::Vec3> point;
    // Only nil counts as absent; `false` or a plain table with x, y and z that is no Vector3
    // raises the refusal.
    if (!lua_isnil(lua, -1)) {
        const Vector3* v = to_vector3(lua, -1);
        if (v == nullptr) raise_text(lua, api_error(api, refusal));
        point = mw::Vec3{base::narrow_to_f32(v->x), base::narrow_to_f32(v->y),
                         base::narrow_to_f32(v->z)};
    }
    lua_pop(lua, 1);
    return point;
}

// Script vectors are narrowed to the world's 32-bit floats, so a coordinate can come back slightly
// different from the one given.
mw::Vec3 narrow(const Vector3& v) {
    return {base::narrow_to_f32(v.x), base::narrow_to_f32(v.y), base::narrow_to_f32(v.z)};
}

struct Transition {
    float duration = 1.0f;
    std::uint8_t ease = k_ease_in_out;
};

// The duration and ease of a move: 1 s and easeInOut unless the options say otherwise.
Transition read_transition(lua_State* lua, std::optional<int> options, std::string_view api) {
    Transition t;
    // Each default is replaced on its own: a table with only `duration = 2` gives 2 s with
    // easeInOut, and one with only `ease = "easeIn"` gives 1 s with ease 1.
    if (!options) return t;
    if (auto duration = float_option(lua, *options, "duration")) t.duration = *duration;
    if (auto ease = text_option(lua, *options, "ease")) {
        auto index = index_of(k_ease_names, *ease);
        if (!index) raise_text(lua, api_error(api, one_of_text(k_ease_names)));
        t.ease = *index;
    }
    return t;
}

// The mode argument of `Camera.setMode`: none clears the choice.
std::optional<std::uint8_t> read_camera_mode(lua_State* lua, int position) {
    constexpr std::string_view api = "Camera.setMode";
    const int type = lua_type(lua, position);
    if (type == LUA_TNONE || type == LUA_TNIL) return std::nullopt;
    if (type != LUA_TSTRING) raise_text(lua, api_error(api, "expected a mode name or nil"));
    // A text too long to be a mode name is replaced by one that matches nothing, so it ends in the
    // same list of names as a misspelt mode. "shoulder" gives 2.
    auto mode = index_of(k_mode_names, short_text(lua, position).value_or(""));
    if (!mode) raise_text(lua, api_error(api, one_of_text(k_mode_names)));
    return mode;
}

// The last step of the queued moves: side, world, queue; the sequence number is dropped.
void run_camera_cue(lua_State* lua, const ScriptState& state, std::string_view api,
                    mw::CameraRequest cue) {
    // Callers have read their arguments by now, so a wrong argument is reported ahead of a wrong
    // side, and the world is borrowed only when the cue is complete.
    check_side(lua, state, true, api);
    mw::World& world = borrow_world_for(lua, api);
    auto queued = mw::queue_camera_shot(world, std::move(cue));
    if (!queued) raise_text(lua, api_error_from(api, queued.error().message()));
}

void push_point(lua_State* lua, const mw::Vec3& p) { push_vector3(lua, Vector3{p.x, p.y, p.z}); }

// Rounded to 3 decimals, halves away from zero.
double round3(double value) { return std::round(value * 1000.0) / 1000.0; }

// Gives the script the distance that the world reports as stored, not the argument it passed.
int camera_set_distance(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Camera.setDistance";
    const float distance = read_float32_arg(lua, 1);
    check_side(lua, state, true, api);
    auto stored = mw::set_camera_distance(borrow_world_for(lua, api), distance);
    if (!stored) raise_text(lua, api_error_from(api, stored.error().message()));
    lua_pushnumber(lua, *stored);
    return 1;
}

int camera_aim(lua_State* lua, ScriptState& state) {
    check_side(lua, state, true, "Camera.aim");
    const mw::World& world = borrow_world(lua);
    std::optional<mw::AimRay> ray;
    // Without a local player there is no ray, and the function still returns two nils, so that a
    // script can always unpack an origin and a direction.
    if (world.local_player) {
        // The server's choice or the block's setting: the client's own choice does not move
        // the ray the server casts.
        auto own = mw::camera_mode_override(world, *world.local_player);
        // An override for the player wins over the mode in the camera settings.
        // `world.camera.mode_override`, which a client script sets through `Camera.setMode`, is
        // not read here.
        const std::uint8_t mode =
            own ? own->mode : static_cast<std::uint8_t>(mw::camera_settings(world).mode);
        ray = mw::player_aim_ray(world, *world.local_player, mode);
    }
    if (!ray) {
        lua_pushnil(lua);
        lua_pushnil(lua);
        return 2;
    }
    push_point(lua, ray->origin);
    push_point(lua, ray->direction);
    return 2;
}

int camera_set_mode(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Camera.setMode";
    // The two sides take different arguments: a server passes the player and then the mode, a
    // client only the mode for its own camera. On either side nil or a missing mode clears the
    // choice.
    if (!state.client_side) {
        const mw::ScriptId player = entity_arg(lua, 1, api);
        const std::optional<std::uint8_t> mode = read_camera_mode(lua, 2);
        if (auto refused = mw::set_camera_mode(borrow_world_for(lua, api), player, mode)) {
            raise_text(lua, api_error(api, *refused));
        }
        return 0;
    }
    const std::optional<std::uint8_t> mode = read_camera_mode(lua, 1);
    mw::World& world = borrow_world(lua);
    // 255 stands for no choice. It cannot clash with a real one, because `read_camera_mode` gives
    // 0 to 6 at most.
    world.camera.mode_override = mode.value_or(255);
    // Reset with the mode, so that a flag left from an earlier choice does not stay with the new
    // one.
    world.camera.mode_flag = 0;
    return 0;
}

int camera_mode(lua_State* lua, ScriptState& state) {
    check_side(lua, state, true, "Camera.mode");
    const mw::World& world = borrow_world(lua);
    auto [mode, flag] = mw::camera_mode(world, world.local_player);
    // Kept for any number without a name below, so the script always gets a string.
    const char* name = "third_person";
    // Must come before the table lookup, which would name mode 6 "flat" whatever the flag says.
    // Mode 7 lies past the end of the table and needs its own branch; `Camera.setMode` accepts
    // neither "kit" nor "follow".
    if (mode == 6 && flag != 0) {
        name = "kit";
    } else if (mode == 7) {
        name = "follow";
    } else if (mode < k_mode_names.size()) {
        name = k_mode_names[mode];
    }
    lua_pushstring(lua, name);
    return 1;
}

int camera_set_aiming(lua_State* lua, ScriptState& state) {
    // The flag is read before the side is checked, so a bad argument is reported first even on a
    // server.
    const bool on = read_flag_arg(lua, 1);
    check_side(lua, state, true, "Camera.setAiming");
    borrow_world(lua).camera.aiming = on;
    return 0;
}

int camera_shake(lua_State* lua, ScriptState& state) {
    const float intensity = read_float32_arg(lua, 1);
    const float duration = read_float32_arg(lua, 2);
    // Both numbers are passed on as read; whether the shake is accepted is decided when the cue is
    // queued, and a refusal is raised under this api name.
    run_camera_cue(lua, state, "Camera.shake", cr::Shake{intensity, duration});
    return 0;
}

// What a move to a point reads first: the point (argument 1), then the options (argument 2)
// and their transition; the cue's own options come after.
struct PointMove {
    mw::Vec3 point;
    std::optional<int> options;
    Transition transition;
};

PointMove read_point_move(lua_State* lua, std::string_view api) {
    // Initializers in braces run from left to right, so a bad point is reported before bad
    // options. The transition is filled in afterwards because it needs the checked options
    // position.
    PointMove move{.point = narrow(read_vector3_arg(lua, 1)), .options = options_at(lua, 2)};
    move.transition = read_transition(lua, move.options, api);
    return move;
}

int camera_move_to(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Camera.moveTo";
    const PointMove move = read_point_move(lua, api);
    cr::MoveTo cue{
        .position = move.point, .duration = move.transition.duration, .ease = move.transition.ease};
    // Without options the cue has neither a look point nor a field of view, and the move takes 1 s
    // with easeInOut. `lookAt` is read before `fov`, so it is the first to be reported when both
    // are wrong.
    if (move.options) {
        cue.look_at = vector_option(lua, *move.options, "lookAt", api, "lookAt must be a Vector3");
        cue.fov = float_option(lua, *move.options, "fov");
    }
    run_camera_cue(lua, state, api, cue);
    return 0;
}

int camera_look_at(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Camera.lookAt";
    const PointMove move = read_point_move(lua, api);
    cr::LookAt cue{
        .target = move.point, .duration = move.transition.duration, .ease = move.transition.ease};
    // The field of view is the only extra option here; duration and ease were read with the point.
    if (move.options) cue.fov = float_option(lua, *move.options, "fov");
    run_camera_cue(lua, state, api, cue);
    return 0;
}

int camera_return_to_player(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Camera.returnToPlayer";
    // There is no point to read, so the options are argument 1 here rather than argument 2.
    const Transition t = read_transition(lua, options_at(lua, 1), api);
    run_camera_cue(lua, state, api, cr::ReturnToPlayer{t.duration, t.ease});
    return 0;
}

// Queues through `camera_follow`, which takes the targets beside the cue, and so does not use
// `run_camera_cue`. The side is checked early, after the type of the options but before the
// targets and the single options are read.
int camera_follow(lua_State* lua, ScriptState& state) {
    constexpr std::string_view api = "Camera.follow";
    const std::optional<int> options = options_at(lua, 2);
    check_side(lua, state, true, api);
    auto targets = read_entity_or_list(lua, 1, api);
    // The reader was given the api name, so its message is raised as it stands, without another
    // prefix.
    if (!targets) raise_text(lua, targets.error());
    cr::Follow cue;
    // Defaults go in before the options are read, and each option replaces only its own field:
    // `margin = 0.3` leaves the smoothing at 0.25. With y up and a view along -z at yaw 0, as in
    // `camera_pose`, this offset is 3 above and 8 behind.
    cue.offset = {0.0f, 3.0f, 8.0f};
    cue.margin = 0.15f;
    cue.smoothing = 0.25f;
    const Transition t = read_transition(lua, options, api);
    cue.duration = t.duration;
    cue.ease = t.ease;
    if (options) {
        if (auto relative = text_option(lua, *options, "relative")) {
            // Only "target" changes the cue; "world" is accepted and leaves the field at its
            // default. Other texts raise an error that quotes what was given.
            if (*relative == "target") {
                cue.relative = 1;
            } else if (*relative != "world") {
                raise_text(lua, api_error(api, "relative must be \"world\" or \"target\", got \"" +
                                                   shown_text(*relative) + "\""));
            }
        }
        if (auto offset = vector_option(lua, *options, "offset", api, "offset must be a Vector3"))
            cue.offset = *offset;
        if (auto look =
                vector_option(lua, *options, "lookOffset", api, "lookOffset must be a Vector3"))
            cue.look_offset = *look;
        lua_getfield(lua, *options, "fit");
        // Follows Lua truth with no type check: a missing `fit` gives 0, and any value other than
        // nil and `false` gives 1, even the number 0.
        cue.fit = lua_toboolean(lua, -1) != 0 ? 1 : 0;
        lua_pop(lua, 1);
        if (auto margin = float_option(lua, *options, "margin")) cue.margin = *margin;
        if (auto lead = float_option(lua, *options, "lead")) cue.lead = *lead;
        if (auto smoothing = float_option(lua, *options, "smoothing")) cue.smoothing = *smoothing;
        cue.fov = float_option(lua, *options, "fov");
    }
    // The world is borrowed only after all options are read, and the targets and the cue are
    // moved, so neither may be used after this call.
    auto queued =
        mw::camera_follow(borrow_world_for(lua, api), std::move(*targets), std::move(cue));
    if (!queued) raise_text(lua, api_error_from(api, queued.error().message()));
    return 0;
}

int camera_world_to_screen(lua_State* lua, ScriptState& state) {
    const mw::Vec3 point = narrow(read_vector3_arg(lua, 1));
    check_side(lua, state, true, "Camera.worldToScreen");
    auto screen = mw::world_to_screen(borrow_world(lua), point);
    // A point that cannot be projected gives a single nil, so scripts should test the first
    // result. Otherwise four values follow in the order x, y, visible, depth, and the coordinates
    // are given even when `visible` is false.
    if (!screen) {
        lua_pushnil(lua);
        return 1;
    }
    lua_pushnumber(lua, screen->x);
    lua_pushnumber(lua, screen->y);
    lua_pushboolean(lua, screen->visible ? 1 : 0);
    lua_pushnumber(lua, screen->depth);
    return 4;
}

int camera_pose(lua_State* lua, ScriptState& state) {
    check_side(lua, state, true, "Camera.pose");
    // Works on a copy of the last drawn pose; nil is returned while there is none.
    const std::optional<mw::DrawnCamera> drawn = borrow_world(lua).camera.pose;
    if (!drawn) {
        lua_pushnil(lua);
        return 1;
    }
    const mw::CameraView& view = drawn->view;
    // Yaw and pitch are in radians. With both at 0 the look vector is (0, 0, -1) and up is (0, 1,
    // 0); at a pitch of a quarter turn look becomes (0, 1, 0) and up (0, 0, 1). The two formulas
    // must change together, as they keep the vectors at unit length and at right angles.
    const float cy = std::cos(view.yaw), sy = std::sin(view.yaw);
    const float cp = std::cos(view.pitch), sp = std::sin(view.pitch);
    lua_createtable(lua, 0, 6);
    push_point(lua, view.position);
    lua_setfield(lua, -2, "position");
    push_point(lua, mw::Vec3{-sy * cp, sp, -cy * cp});
    lua_setfield(lua, -2, "look");
    push_point(lua, mw::Vec3{sy * sp, cp, cy * sp});
    lua_setfield(lua, -2, "up");
    // Converts radians to degrees: 1.0472 becomes about 60. Rounding to 3 decimals hides the noise
    // of 32-bit arithmetic from scripts.
    const float degrees = view.fov * 57.29578f;
    lua_pushnumber(lua, round3(degrees));
    lua_setfield(lua, -2, "fov");
    // The height counts as at least 1, so a viewport of no height does not divide by zero. 1920 by
    // 1080 gives 1.778.
    const float aspect = drawn->viewport.width / std::max(drawn->viewport.height, 1.0f);
    lua_pushnumber(lua, round3(aspect));
    lua_setfield(lua, -2, "aspect");
    // Set only for projection 1, so in other views the field reads as nil. The view stores half
    // the height, and a half of 5 is reported as 10.
    if (view.projection == 1) {
        lua_pushnumber(lua, 2.0 * static_cast<double>(view.ortho_half_height));
        lua_setfield(lua, -2, "orthoHeight");
    }
    return 1;
}

int camera_spectator(lua_State* lua, ScriptState& state) {
    check_side(lua, state, true, "Camera.spectator");
    const std::optional<std::string> name = borrow_world(lua).camera.spectator_name;
    if (!name) {
        lua_pushnil(lua);
        return 1;
    }
    // The length is passed along, so the name does not depend on a closing zero byte.
    lua_pushlstring(lua, name->data(), name->size());
    return 1;
}

}  // namespace

// Creates the table without looking at the side; the functions check it when called, and `setMode`
// serves both sides.
void register_camera(lua_State* lua, std::shared_ptr<ScriptState> state) {
    const std::pair<const char*, int (*)(lua_State*, ScriptState&)> entries[] = {
        {"setDistance", camera_set_distance},
        {"aim", camera_aim},
        {"setMode", camera_set_mode},
        {"mode", camera_mode},
        {"setAiming", camera_set_aiming},
        {"shake", camera_shake},
        {"moveTo", camera_move_to},
        {"lookAt", camera_look_at},
        {"returnToPlayer", camera_return_to_player},
        {"follow", camera_follow},
        {"worldToScreen", camera_world_to_screen},
        {"pose", camera_pose},
        {"spectator", camera_spectator},
    };
    lua_createtable(lua, 0, static_cast<int>(std::size(entries)));
    for (auto [name, body] : entries) {
        // Each closure copies the shared pointer and its own `body`, so the state outlives this
        // call for as long as scripts can reach the functions.
        luau::push_function(lua, [state, body](lua_State* l) { return body(l, *state); });
        lua_setfield(lua, -2, name);
    }
    lua_setglobal(lua, "Camera");
}

}  // namespace dravo::script
