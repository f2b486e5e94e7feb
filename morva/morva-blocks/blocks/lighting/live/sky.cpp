/*
 * Keeps the world's clock and weather as a base point with a speed, so the hour at a later moment
 * is computed from the record instead of counted up. `read_sky` decodes the record into a
 * `SkyState`, callers change that copy, and `write_sky` stores it whole; a changed copy that is
 * not written back is lost. `make_sky` builds the first record from saved keys, settings and two
 * random draws. Kinds, events and save functions come from the context that
 * `resolve_lighting_context` fills.
 */
#include "morva/morva-blocks/blocks/lighting/live/sky.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "morva/morva-blocks/blocks/lighting/lighting_records.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {
namespace {

// Just under 24, so an hour clamped to it still passes the `*hour < 24` test in `make_sky`.
constexpr double last_hour_of_day = 23.999999999;
constexpr std::int64_t max_seed = 2147483647;

}  // namespace

// The range tests must come before the cast, because casting NaN or an out-of-range double to an
// integer is undefined. The bounds sit slightly inside the 64-bit limits, so 9.2e18 already gives
// the maximum.
std::int64_t saturated_int(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

namespace {

std::int64_t saturate(double v) { return saturated_int(v); }

}  // namespace

LightingContext resolve_lighting_context(world::ContextResolver& r) {
    LightingContext c;
    c.settings = read_lighting_settings(r.config().settings);
    c.sky = r.component("Sky");
    c.overrides = r.component("LightOverrides");
    c.player = r.kind("Player");
    c.weather_changed = r.event("WeatherChanged");
    c.hour = r.event("Hour");
    c.dawn = r.event("Dawn");
    c.dusk = r.event("Dusk");
    // These stay optional: without them `make_sky` finds no saved keys and takes hour, weather and
    // day from its fallbacks.
    c.set_world_text = r.call_if_used("save", "setWorldText");
    c.set_world_number = r.call_if_used("save", "setWorldNumber");
    c.world_number = r.call_if_used("save", "worldNumber");
    c.world_text = r.call_if_used("save", "worldText");
    return c;
}

bool is_lit_player(const world::World& world, ScriptId id) {
    const auto kind = world::kind_of(world, &LightingContext::player);
    return kind && world::has_component(world, id, *kind);
}

const LightingSettings& lighting_settings(const world::World& world) {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for a world without a context.
    static const LightingSettings defaults = read_lighting_settings({});
    const LightingContext* c = lighting_context(world);
    return c ? c->settings : defaults;
}

std::optional<SkyState> read_sky(const world::World& world) {
    const auto kind = world::kind_of(world, &LightingContext::sky);
    if (!kind) return std::nullopt;
    for (const auto& [id, entity] : world::holders_ascending(world, *kind)) {
        const ValueList* values = world::component_values(world, id, *kind);
        // A holder without values is passed over, and the search goes on to the next higher id.
        if (!values) continue;
        const SkyRecord r = read_record<SkyRecord>(*values);
        SkyState s;
        s.entity = id;
        s.hour = r.hour;
        s.day = r.day;
        s.since = r.since;
        s.speed = r.speed;
        s.weather = r.weather;
        s.from = r.from;
        s.weather_since = r.weather_since;
        s.weather_seconds = r.weather_seconds;
        s.weather_t = static_cast<float>(r.weather_t);
        s.wind = r.wind;
        // A negative stored seed reads as 0 instead of wrapping to a huge unsigned number.
        s.seed = static_cast<std::uint64_t>(std::max<std::int64_t>(r.seed, 0));
        s.next_weather = r.next_weather;
        return s;
    }
    return std::nullopt;
}

namespace {

// Bounds the state on its way into the record: a negative day becomes 0, weather indexes stop at
// the last weather and the seed at `max_seed`. What `read_sky` gives back can therefore differ
// from what was passed to `write_sky`.
ValueList sky_values(const SkyState& s) {
    SkyRecord r;
    r.hour = s.hour;
    r.day = std::max<std::int64_t>(s.day, 0);
    r.since = s.since;
    r.speed = s.speed;
    r.weather = std::min<std::uint16_t>(s.weather, weather_count - 1);
    r.from = std::min<std::uint16_t>(s.from, weather_count - 1);
    r.weather_since = s.weather_since;
    r.weather_seconds = s.weather_seconds;
    r.weather_t = s.weather_t;
    r.wind = s.wind;
    r.seed = static_cast<std::int64_t>(std::min<std::uint64_t>(s.seed, max_seed));
    r.next_weather = s.next_weather;
    return record_values(r);
}

}  // namespace

void write_sky(world::World& world, const SkyState& sky) {
    const auto kind = world::kind_of(world, &LightingContext::sky);
    if (!kind) return;
    (void)world::apply_world_op(world, world::op::SetComponent{sky.entity, *kind, sky_values(sky)});
}

// Day 2, hour 6, speed 0.5 and 10 seconds since the base give 48 + 6 + 5 = 59. A `now` before
// `since` adds nothing.
double absolute_hour(const SkyState& sky, double now) {
    return static_cast<double>(sky.day) * 24.0 + sky.hour +
           std::max(now - sky.since, 0.0) * sky.speed;
}

// Flooring keeps the hour from going negative: 59 gives day 2, hour 11, and -1 gives day -1, hour
// 23. An infinite input makes the subtraction NaN, which the last line turns into hour 0.
std::pair<std::int64_t, double> day_and_hour(double a) {
    const double days = std::floor(a / 24.0);
    const double hour = std::clamp(a - 24.0 * days, 0.0, last_hour_of_day);
    return {saturate(days), std::isnan(hour) ? 0.0 : hour};
}

std::pair<std::int64_t, double> clock_now(const world::World& world) {
    const auto sky = read_sky(world);
    if (!sky) return {0, lighting_settings(world).start_hour};
    // World time in seconds; a tick rate of 0 counts as 1 to avoid dividing by zero.
    const double now = static_cast<double>(world.tick) / std::max<std::uint32_t>(world.tick_hz, 1);
    return day_and_hour(absolute_hour(*sky, now));
}

std::optional<SkyState> make_sky(world::World& world, const LightingSettings& settings,
                                 double now) {
    const auto kind = world::kind_of(world, &LightingContext::sky);
    if (!kind) return std::nullopt;
    SkyState s;
    const auto hour = saved_number(world, "sky.hour");
    // A saved hour outside 0 to 24, or NaN, fails these comparisons and the start hour is used.
    s.hour = hour && *hour >= 0 && *hour < 24 ? *hour : settings.start_hour;
    const auto day = saved_number(world, "sky.day");
    s.day = day ? std::max<std::int64_t>(saturate(*day), 0) : 0;
    const auto weather = saved_text(world, "sky.weather");
    const auto named = weather ? weather_by_name(*weather) : std::nullopt;
    s.weather = s.from =
        std::min<std::uint16_t>(named.value_or(settings.weather), weather_count - 1);
    // Both draws are taken even when automatic weather is off, so the setting does not change how
    // many random numbers are used.
    const double draw1 = random_unit(world);
    const double draw2 = random_unit(world);
    s.seed = static_cast<std::uint64_t>(std::min(draw1, 1.0) * static_cast<double>(max_seed));
    // The first pick falls 3 to 6 in-game hours ahead: day 1, hour 9 and a draw of 0.5 give 24 + 9
    // + 3 + 1.5 = 37.5.
    s.next_weather = settings.weather_auto
                         ? static_cast<double>(s.day) * 24 + s.hour + 3 + 3 * std::min(draw2, 1.0)
                         : 0;
    s.since = now;
    s.speed = clock_speed(settings.day_minutes);
    s.weather_since = now;
    s.weather_seconds = 0;
    s.weather_t = 1;
    s.wind = settings.wind;
    auto made = world::apply_world_op(world, world::op::Spawn{{{*kind, sky_values(s)}}});
    if (!made || !*made) return std::nullopt;
    s.entity = **made;
    // Hours up to the starting one count as already fired.
    set_sky_mark(world, static_cast<double>(s.day) * 24 + s.hour);
    return s;
}

// Changes only the passed record, which the caller must still store with `write_sky`; the event
// and the saved key go out from here.
void set_sky_weather(world::World& world, SkyState& sky, std::uint16_t index, double seconds,
                     double now) {
    if (index >= weather_count || index == sky.weather) return;
    const std::uint16_t old = sky.weather;
    // Has to run before `weather` is overwritten. A change from 0 to 1 caught at 0.25 keeps 0 as
    // its origin; from 0.5 on, the origin becomes 1.
    sky.from = sky.weather_t < 0.5f ? sky.from : sky.weather;
    sky.weather = index;
    sky.weather_since = now;
    sky.weather_seconds = std::max(seconds, 0.0);
    sky.weather_t = seconds > 0 ? 0.0f : 1.0f;
    world::emit_event(world, &LightingContext::weather_changed, WeatherChange{old, index});
    save_world_value(world, "sky.weather", Value::string(std::string(weather_names[index])));
}

void set_sky_mark(world::World& world, double last_hour) {
    world.store.resource_or_insert<SkyMark>().last_hour = last_hour;
}

void emit_sky_event(world::World& world, SkyEvent kind, std::int64_t hour) {
    switch (kind) {
        case SkyEvent::hour:
            world::emit_event(world, &LightingContext::hour, SkyHour{hour});
            break;
        case SkyEvent::dawn:
            world::emit_event(world, &LightingContext::dawn, {});
            break;
        case SkyEvent::dusk:
            world::emit_event(world, &LightingContext::dusk, {});
            break;
    }
}

void save_world_value(world::World& world, std::string_view key, Value value) {
    // Tested before `value` is moved into `args`, since a moved-from value could no longer tell
    // its kind.
    const bool text = value.as_str() != nullptr;
    const Value args[] = {Value::string(std::string(key)), std::move(value)};
    (void)world::call_function(
        world, text ? &LightingContext::set_world_text : &LightingContext::set_world_number, args);
}

std::optional<double> saved_number(world::World& world, std::string_view key) {
    const Value args[] = {Value::string(std::string(key))};
    auto answer = world::call_function(world, &LightingContext::world_number, args);
    // A failed call and an answer without a value both count as no saved key.
    if (!answer || !*answer) return std::nullopt;
    return number_of(optional_item(**answer));
}

std::optional<std::string> saved_text(world::World& world, std::string_view key) {
    const Value args[] = {Value::string(std::string(key))};
    auto answer = world::call_function(world, &LightingContext::world_text, args);
    if (!answer || !*answer) return std::nullopt;
    const Value* v = optional_item(**answer);
    if (v && v->as_str()) return *v->as_str();
    return std::nullopt;
}

}  // namespace morva::blocks
