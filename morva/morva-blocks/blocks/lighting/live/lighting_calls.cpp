/*
 * Answers script calls that read or change the clock, weather and looks. Getters read the live sky
 * and fall back to the settings where there is none, without making one. Clock setters take a copy
 * of the sky from `clock_target`, change it and store it with `write_sky`. Look setters take a
 * copy of a look from `look_target`, start ramps on it and store it with `write_look`, whose
 * success is their result. Since both work on copies, a call refused before its write leaves the
 * stored state as it was.
 */
#include "morva/morva-blocks/blocks/lighting/live/lighting_calls.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/lighting/live/looks.h"
#include "morva/morva-blocks/blocks/lighting/live/sky.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {
namespace {

using Args = std::span<const Value>;
using Refusal = std::unexpected<std::string>;

// `rest` brings its own separator, as in ": not a player" or " is server-only".
std::string named(std::string_view call, std::string_view rest) {
    return "lighting." + std::string(call) + std::string(rest);
}

// The first item of an optional (list) argument; null when absent.
const Value* optional_at(Args args, std::size_t at) {
    // A missing argument, one that is no list and an empty list all come out as null, so callers
    // need a single test.
    const Value* v = item_at(args, at);
    const ValueList* items = v ? v->as_list() : nullptr;
    return items && !items->empty() ? &items->front() : nullptr;
}

// The optional player argument: none for the world; refused when it names no player.
std::expected<std::optional<ScriptId>, std::string> player_arg(const world::World& world,
                                                               std::string_view call, Args args,
                                                               std::size_t at) {
    const auto id = entity_of(optional_at(args, at));
    // Success with an empty optional means the world's look, so callers test the expected first
    // and the optional inside it second.
    if (!id) return std::optional<ScriptId>{};
    if (!is_lit_player(world, *id)) return Refusal(named(call, ": not a player"));
    return id;
}

// The optional seconds: a Float clamped to 0 to 600 (non-finite 0), else the fallback.
double seconds_arg(Args args, std::size_t at, double fallback) {
    const Value* v = optional_at(args, at);
    // The fallback is returned without clamping, so callers must pass one already within 0 to 600.
    if (!v || !v->as_float()) return fallback;
    return ramp_seconds(*v->as_float());
}

// Finiteness is tested first because `std::clamp` passes NaN through. Infinity becomes 0 here, not
// 1.
float channel(float c) { return std::isfinite(c) ? std::clamp(c, 0.0f, 1.0f) : 0.0f; }

schema::Rgb clean_colour(schema::Rgb c) { return {channel(c.r), channel(c.g), channel(c.b)}; }

// The sky for a clock setter: on the server, with the cycle on, read or made now.
std::expected<SkyState, std::string> clock_target(world::World& world, std::string_view call) {
    // Refusals come before `make_sky`, so a refused call does not create a sky. The caller owns
    // the returned copy and must write it back for a change to last.
    if (world.mirror) return Refusal(named(call, " is server-only"));
    const LightingSettings& settings = lighting_settings(world);
    if (!settings.cycle) {
        return Refusal(
            named(call, " needs the day/night cycle: set cycle = true in [blocks.lighting]"));
    }
    if (auto sky = read_sky(world)) return *sky;
    if (auto sky = make_sky(world, settings, world_seconds(world))) return *sky;
    return Refusal(named(call, ": the sky could not be made"));
}

// The same bounds at which the cycle system emits dawn (6) and dusk (18): 6 counts as day, 18 as
// night.
bool is_day(double hour) { return hour >= 6 && hour < 18; }

BlockCallResult hour_call(world::World& world, Args) {
    // `clock_now` gives a pair with the day first and the hour second.
    return Value::number(clock_now(world).second);
}

BlockCallResult day_call(world::World& world, Args) {
    return Value::integer(clock_now(world).first);
}

BlockCallResult is_night_call(world::World& world, Args) {
    return Value::boolean(!is_day(clock_now(world).second));
}

BlockCallResult weather_call(world::World& world, Args) {
    const auto sky = read_sky(world);
    // While a ramp runs this names the weather being turned to, not the one it turns from.
    return Value::enumeration(sky ? sky->weather : lighting_settings(world).weather);
}

BlockCallResult wind_call(world::World& world, Args) {
    const auto sky = read_sky(world);
    return Value::vec3(sky ? sky->wind : lighting_settings(world).wind);
}

BlockCallResult set_hour_call(world::World& world, Args args) {
    auto sky = clock_target(world, "setHour");
    if (!sky) return Refusal(sky.error());
    const double now = world_seconds(world);
    // The hour before the change is kept because both the shift of the next pick and the dawn or
    // dusk test need it.
    const double a = absolute_hour(*sky, now);
    const auto [day0, h0] = day_and_hour(a);
    const Value* given = item_at(args, 0);
    // Without a Float the current hour stands. A given one is wrapped within the current day, so
    // 30 becomes 6 and -1 becomes 23, and the day number does not change.
    double h = given && given->as_float() ? *given->as_float() : h0;
    h = std::isfinite(h) ? h - 24.0 * std::floor(h / 24.0) : 0.0;
    // A tiny negative hour can round to exactly 24 in the wrap above.
    if (h >= 24.0) h = 0.0;
    const double after = static_cast<double>(day0) * 24 + h;
    // Keeps the next automatic pick equally far ahead. On day 1 at hour 20 (44) with a pick at 47,
    // setting hour 8 gives 32 and moves the pick to 35, still 3 hours away.
    if (sky->next_weather > 0) sky->next_weather += after - a;
    sky->day = day0;
    sky->hour = h;
    sky->since = now;
    write_sky(world, *sky);
    save_world_value(world, "sky.hour", Value::number(h));
    save_world_value(world, "sky.day", Value::number(static_cast<double>(day0)));
    // With the mark at the new hour, the cycle system does not fire the hours that were jumped
    // over; this call emits the one new hour itself.
    set_sky_mark(world, after);
    emit_sky_event(world, SkyEvent::hour,
                   std::clamp<std::int64_t>(static_cast<std::int64_t>(h), 0, 255));
    // Dawn or dusk fires only when the jump changes between night and day: 20 to 8 gives dawn, 10
    // to 14 gives neither.
    if (is_day(h0) != is_day(h))
        emit_sky_event(world, is_day(h) ? SkyEvent::dawn : SkyEvent::dusk, 0);
    return std::nullopt;
}

BlockCallResult set_speed_call(world::World& world, Args args) {
    auto sky = clock_target(world, "setSpeed");
    if (!sky) return Refusal(sky.error());
    const double now = world_seconds(world);
    // The base point must move to now before the speed changes, or time already passed would be
    // counted at the new speed. From hour 6 at 0.1 hours per second, 100 seconds reach 16;
    // doubling the speed without this step would show 26.
    const auto [day, hour] = day_and_hour(absolute_hour(*sky, now));
    sky->day = day;
    sky->hour = hour;
    sky->since = now;
    const Value* g = item_at(args, 0);
    // The argument is real minutes per in-game day, not a rate. A missing or non-Float value
    // counts as 0, which stops the clock.
    sky->speed = clock_speed(g && g->as_float() ? *g->as_float() : 0.0);
    write_sky(world, *sky);
    return std::nullopt;
}

BlockCallResult set_weather_call(world::World& world, Args args) {
    auto sky = clock_target(world, "setWeather");
    if (!sky) return Refusal(sky.error());
    // The argument is checked after the sky, so a call on a mirror or with the cycle off gets that
    // refusal first.
    const auto index = enum_of(item_at(args, 0));
    if (!index) return Refusal(std::string("lighting.setWeather: expected a weather name"));
    set_sky_weather(world, *sky, *index, seconds_arg(args, 1, 10), world_seconds(world));
    write_sky(world, *sky);
    return std::nullopt;
}

BlockCallResult set_wind_call(world::World& world, Args args) {
    auto sky = clock_target(world, "setWind");
    if (!sky) return Refusal(sky.error());
    const Value* v = item_at(args, 0);
    // Anything but a vector means no wind. The y part is dropped, and (12, 5, 16) is scaled to (6,
    // 0, 8).
    const schema::Vec3 w = v && v->as_vec3() ? *v->as_vec3() : schema::Vec3{};
    sky->wind = clamp_wind(w.x, w.z);
    write_sky(world, *sky);
    return std::nullopt;
}

BlockCallResult skybox_call(world::World& world, Args args) {
    auto player = player_arg(world, "skybox", args, 0);
    if (!player) return Refusal(player.error());
    // The player's own look wins over the world's, and the world's over the setting. During a
    // crossfade the answer is the skybox being faded to.
    std::uint16_t index = lighting_settings(world).skybox;
    std::optional<LightLook> own = *player ? read_player_look(world, **player) : std::nullopt;
    if (own) {
        index = own->skybox.to;
    } else if (auto look = read_world_look(world)) {
        index = look->second.skybox.to;
    }
    // Caps a stored index at the last stock skybox, 15.
    return Value::enumeration(std::min<std::uint16_t>(index, skybox_count - 1));
}

// The player argument, then the look target of the call.
std::expected<LookTarget, std::string> look_target(world::World& world, std::string_view call,
                                                   Args args, std::size_t player_at) {
    // The player is checked before the server-only test in `look_call_target`, so a wrong player
    // argument gets its own refusal on a mirror too.
    auto player = player_arg(world, call, args, player_at);
    if (!player) return Refusal(player.error());
    return look_call_target(world, call, *player);
}

BlockCallResult set_skybox_call(world::World& world, Args args) {
    auto target = look_target(world, "setSkybox", args, 2);
    if (!target) return Refusal(target.error());
    const auto index = enum_of(item_at(args, 0));
    if (!index || *index >= skybox_count)
        return Refusal(std::string("lighting.setSkybox: expected a skybox name"));
    // Asking for the skybox already being faded to leaves its ramp alone, but the look is still
    // written, so a player without an own look gets one.
    crossfade_skybox(target->look.skybox, *index, target->now, seconds_arg(args, 1, 2));
    return Value::boolean(write_look(world, *target));
}

BlockCallResult set_ambient_call(world::World& world, Args args) {
    auto target = look_target(world, "setAmbient", args, 2);
    if (!target) return Refusal(target.error());
    const Value* c = item_at(args, 0);
    if (!c || !c->as_color()) return Refusal(std::string("lighting.setAmbient: expected a colour"));
    // With no seconds given, the colour applies at once.
    ramp_colour(target->look.ambient, clean_colour(*c->as_color()), target->now,
                seconds_arg(args, 1, 0));
    return Value::boolean(write_look(world, *target));
}

// A given number clamped to [low, high], a non-finite one the fallback.
std::optional<double> number_option(Args args, std::size_t at, double low, double high,
                                    double fallback) {
    // None means the option was not given and the caller leaves that ramp untouched, which differs
    // from a non-finite number, which yields the fallback.
    const auto n = number_of(optional_at(args, at));
    if (!n) return std::nullopt;
    return std::isfinite(*n) ? std::clamp(*n, low, high) : fallback;
}

BlockCallResult set_sun_call(world::World& world, Args args) {
    auto target = look_target(world, "setSun", args, 5);
    if (!target) return Refusal(target.error());
    const LightingSettings& s = target->settings;
    const auto pitch = number_option(args, 2, -90, 90, s.sun_pitch);
    const auto yaw = number_option(args, 3, -180, 180, s.sun_yaw);
    // While the cycle runs, a pitch or yaw rejects the whole call: a colour or intensity passed
    // with it is not applied either. The script gets false, not an error.
    if (s.cycle && (pitch || yaw)) return Value::boolean(false);
    const double seconds = seconds_arg(args, 4, 0);
    LightLook& l = target->look;
    if (const Value* c = optional_at(args, 0); c && c->as_color())
        ramp_colour(l.sun_color, clean_colour(*c->as_color()), target->now, seconds);
    if (const auto intensity = number_option(args, 1, 0, 4, s.sun_intensity))
        ramp_number(l.sun_intensity, *intensity, target->now, seconds);
    if (pitch) ramp_number(l.sun_pitch, *pitch, target->now, seconds);
    // Yaw needs the angle ramp so that it turns the short way round.
    if (yaw) ramp_angle(l.sun_yaw, *yaw, target->now, seconds);
    return Value::boolean(write_look(world, *target));
}

BlockCallResult set_fog_call(world::World& world, Args args) {
    auto target = look_target(world, "setFog", args, 3);
    if (!target) return Refusal(target.error());
    const double seconds = seconds_arg(args, 2, 0);
    LightLook& l = target->look;
    if (const Value* c = optional_at(args, 0); c && c->as_color())
        ramp_colour(l.fog_color, clean_colour(*c->as_color()), target->now, seconds);
    if (const auto distance = number_option(args, 1, 0, 500, 0)) {
        // Fog is stored as density, the inverse of distance: 200 m gives 0.005, distances under 1
        // m are capped at 1, and 0 means no fog.
        const double density = *distance > 0 ? std::min(1.0 / *distance, 1.0) : 0.0;
        ramp_number(l.fog_density, density, target->now, seconds);
    }
    return Value::boolean(write_look(world, *target));
}

// Ramps every colour and number field of `look` to `to`'s values and its skybox toward `sky`.
void ramp_all_to(LightLook& look, const LookValues& to, std::uint16_t sky, double now,
                 double seconds) {
    // Each ramp starts from its present value, so a look in mid-ramp does not jump. `release_at`
    // is left for the caller to set.
    ramp_colour(look.ambient, to.ambient, now, seconds);
    ramp_colour(look.sun_color, to.sun_color, now, seconds);
    ramp_number(look.sun_intensity, to.sun_intensity, now, seconds);
    ramp_number(look.sun_pitch, to.sun_pitch, now, seconds);
    ramp_angle(look.sun_yaw, to.sun_yaw, now, seconds);
    ramp_colour(look.fog_color, to.fog_color, now, seconds);
    ramp_number(look.fog_density, to.fog_density, now, seconds);
    crossfade_skybox(look.skybox, sky, now, seconds);
}

BlockCallResult reset_call(world::World& world, Args args) {
    auto player = player_arg(world, "reset", args, 1);
    if (!player) return Refusal(player.error());
    auto target = look_call_target(world, "reset", *player);
    if (!target) return Refusal(target.error());
    const Value* given = optional_at(args, 0);
    // Infinity becomes 600 here, while NaN passes through `std::min` and is dealt with further
    // down on both paths.
    const double raw = given && given->as_float() ? std::min(*given->as_float(), 600.0) : 0.0;
    const double now = target->now;
    if (*player) {
        // A player without an own look already follows the world's, so there is nothing to undo.
        if (!read_player_look(world, **player)) return Value::boolean(true);
        if (std::isfinite(raw) && raw > 0) {
            const auto world_look = read_world_look(world);
            const LightLook goal = world_look ? world_look->second : base_look(target->settings);
            // The goal is taken at the moment the ramp ends, because the world's look may be
            // moving too. If world fog has just begun a 10 second ramp from 0 to 0.01, a 5 second
            // reset aims at 0.005, and dropping the own look then shows no jump.
            ramp_all_to(target->look, look_at_time(goal, now + raw), goal.skybox.to, now, raw);
            // The cycle system removes the component once this time is reached.
            target->look.release_at = now + raw;
            return Value::boolean(write_look(world, *target));
        }
        // With no usable time (0, negative or NaN) the player's look is removed at once, without a
        // ramp.
        const auto kind = world::kind_of(world, &LightingContext::overrides);
        if (kind) (void)world::apply_world_op(world, world::op::RemoveComponent{**player, *kind});
        return Value::boolean(true);
    }
    // No entity holds a world look, so the settings already apply.
    if (!target->entity) return Value::boolean(true);
    const LightLook base = base_look(target->settings);
    // The world's look is ramped to the settings and stays on its entity; it is not removed as a
    // player's is.
    ramp_all_to(target->look, look_at_time(base, now), base.skybox.to, now, ramp_seconds(raw));
    return Value::boolean(write_look(world, *target));
}

}  // namespace

void bind_lighting_calls(BlockBinder& b) {
    // These are the names scripts call. Many handlers repeat theirs in refusal texts, so a rename
    // has to change both.
    b.view("hour", hour_call);
    b.view("day", day_call);
    b.view("isNight", is_night_call);
    b.view("weather", weather_call);
    b.view("wind", wind_call);
    b.view("setHour", set_hour_call);
    b.view("setSpeed", set_speed_call);
    b.view("setWeather", set_weather_call);
    b.view("setWind", set_wind_call);
    b.view("skybox", skybox_call);
    b.view("setSkybox", set_skybox_call);
    b.view("setAmbient", set_ambient_call);
    b.view("setSun", set_sun_call);
    b.view("setFog", set_fog_call);
    b.view("reset", reset_call);
}

}  // namespace morva::blocks
