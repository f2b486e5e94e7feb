// The lighting block's "cycle" system, run after physics on the server: due player looks are
// dropped first; then, with the cycle on, the sky is made or restored from the saved keys once,
// hour, dawn and dusk events fire for the whole hours passed (at most 48 a step), the weather
// ramp advances and the automatic weather is picked.

#include <algorithm>
#include <cmath>
#include <vector>

#include "morva/morva-blocks/blocks/lighting/live/looks.h"
#include "morva/morva-blocks/blocks/lighting/live/sky.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {
namespace {

// Two in-game days of hours, which bounds the events one step can emit after a long jump of the
// clock.
constexpr int max_hour_events = 48;
// Seconds an automatic change of weather takes.
constexpr double auto_weather_ramp = 10;

void release_due_looks(world::World& world, double now) {
    const auto kind = world::kind_of(world, &LightingContext::overrides);
    if (!kind) return;
    // Ids are gathered first and the components removed afterwards, so the holders do not change
    // while they are being walked.
    std::vector<ScriptId> due;
    for (const auto& [id, entity] : world::holders_ascending(world, *kind)) {
        // A holder that is no player carries the world's look, which is never released here.
        if (!is_lit_player(world, id)) continue;
        const auto look = read_player_look(world, id);
        if (look && look->release_at > 0 && now >= look->release_at) due.push_back(id);
    }
    for (ScriptId id : due)
        (void)world::apply_world_op(world, world::op::RemoveComponent{id, *kind});
}

// Puts the saved hour, day and weather back on a sky the world already had; true when it did.
bool restore_saved(world::World& world, SkyState& sky, double now) {
    bool dirty = false;
    const auto hour = saved_number(world, "sky.hour");
    // An hour outside [0, 24), NaN included, is ignored together with the saved day.
    if (hour && *hour >= 0 && *hour < 24) {
        const double before = absolute_hour(sky, now);
        std::int64_t day = sky.day;
        if (const auto saved = saved_number(world, "sky.day")) {
            day = std::max<std::int64_t>(saturated_int(*saved), 0);
        }
        const double after = static_cast<double>(day) * 24 + *hour;
        // The pick is held as an absolute hour, so it moves with the clock to stay equally far
        // ahead: at hour 10 with a pick at 14, restoring day 2 hour 6 (54) moves the pick to 58.
        if (sky.next_weather > 0) sky.next_weather += after - before;
        sky.day = day;
        sky.hour = *hour;
        sky.since = now;
        // Marking the restored hour as already seen keeps the jump from firing every hour in
        // between.
        set_sky_mark(world, after);
        dirty = true;
    }
    if (const auto text = saved_text(world, "sky.weather")) {
        if (const auto index = weather_by_name(*text)) {
            // Both ends are set to the saved weather and the ramp is finished, so the sky does not
            // fade in from another one. An unknown name changes nothing.
            sky.weather = sky.from = *index;
            sky.weather_since = now;
            sky.weather_seconds = 0;
            sky.weather_t = 1;
            dirty = true;
        }
    }
    return dirty;
}

// The weather the weights pick for a draw in [0, 1).
std::uint16_t pick_weather(const std::vector<std::int64_t>& chances, double draw) {
    // Negative and absent weights count as 0. With weights 60, 25, 0, 10, 5, 0 a draw of 0.9 gives
    // r = 90, then 30, then 5, which the 0 does not exceed but the 10 does: index 3, fog.
    std::array<double, weather_count> w{};
    double total = 0;
    for (std::size_t i = 0; i < weather_count; ++i) {
        w[i] = i < chances.size() ? static_cast<double>(std::max<std::int64_t>(chances[i], 0)) : 0;
        total += w[i];
    }
    if (total <= 0) return 0;
    // Capping the draw just below 1 keeps a draw of 1 from starting at the full total.
    double r = std::min(draw, 0.9999999999999998) * total;
    for (std::size_t i = 0; i < weather_count; ++i) {
        if (w[i] > r) return static_cast<std::uint16_t>(i);
        r -= w[i];
    }
    // Reached only if rounding leaves r past the last weight; the last weather with a positive
    // weight then wins, so one of weight 0 is still not picked.
    for (std::size_t i = weather_count; i-- > 0;) {
        if (w[i] > 0) return static_cast<std::uint16_t>(i);
    }
    return 0;
}

// Queues the events of the whole hours after `prev` up to `t`; true when any fired.
bool fire_hours(world::World& world, SkyState& sky, double prev, double t, double now) {
    // A clock that stood still or went back fires nothing.
    if (!(prev < t) || !std::isfinite(prev) || !std::isfinite(t)) return false;
    const double last = std::floor(t);
    // From 5.5 to 7.2 this fires hours 6 and 7. From 0 to 100 only the latest 48 fire, 53 to 100.
    const double first = std::max(std::floor(prev) + 1, last - (max_hour_events - 1));
    if (first > last) return false;
    // Moves the clock's base point to now without changing the time it shows, and saves that same
    // point for a later restore.
    const auto [day, hour] = day_and_hour(absolute_hour(sky, now));
    sky.day = day;
    sky.hour = hour;
    sky.since = now;
    save_world_value(world, "sky.hour", Value::number(hour));
    save_world_value(world, "sky.day", Value::number(static_cast<double>(day)));
    for (double h = first; h <= last; h += 1) {
        const auto of_day = static_cast<std::int64_t>(h - 24.0 * std::floor(h / 24.0));
        emit_sky_event(world, SkyEvent::hour, of_day);
        if (of_day == 18) emit_sky_event(world, SkyEvent::dusk, of_day);
        if (of_day == 6) emit_sky_event(world, SkyEvent::dawn, of_day);
    }
    return true;
}

}  // namespace

void cycle_system(world::World& world) {
    if (world.mirror) return;
    const double now = world_seconds(world);
    release_due_looks(world, now);
    const LightingSettings& settings = lighting_settings(world);
    if (!settings.cycle) return;

    const SkyMark* mark = world.store.resource<SkyMark>();
    std::optional<SkyState> sky = read_sky(world);
    // Saved keys apply only to a sky that already existed, and only until `keys_read` is set
    // below.
    const bool restore = !(mark && mark->keys_read) && sky.has_value();
    if (!sky) sky = make_sky(world, settings, now);
    if (!sky) return;
    bool dirty = restore && restore_saved(world, *sky, now);
    // Set even when nothing was restored, so a later step cannot put old values back. It also
    // makes sure the mark exists for the dereference below.
    world.store.resource_or_insert<SkyMark>().keys_read = true;

    const double t = absolute_hour(*sky, now);
    // Read after the restore, which may have moved the mark. With no last hour, `prev` equals `t`
    // and no event fires.
    const std::optional<double> last = world.store.resource<SkyMark>()->last_hour;
    const double prev = last.value_or(t);
    if (fire_hours(world, *sky, prev, t, now)) dirty = true;

    const float p = sky->weather_seconds > 0
                        ? static_cast<float>(std::clamp(
                              (now - sky->weather_since) / sky->weather_seconds, 0.0, 1.0))
                        : 1.0f;
    // A finished ramp stays at 1 and compares equal, so an otherwise unchanged sky is not written
    // again each step.
    if (p != sky->weather_t) {
        sky->weather_t = p;
        dirty = true;
    }
    if (settings.weather_auto && sky->next_weather > 0 && t >= sky->next_weather) {
        const std::uint16_t pick = pick_weather(settings.weather_chances, random_unit(world));
        // The next pick comes 3 to 6 in-game hours later, which is 90 to 180 real seconds with a
        // 12 minute day.
        sky->next_weather = t + 3 + 3 * std::min(random_unit(world), 1.0);
        set_sky_weather(world, *sky, pick, auto_weather_ramp, now);
        // Written whatever `dirty` says; this also stores changes made by the restore and the hour
        // events above.
        write_sky(world, *sky);
        set_sky_mark(world, t);
        return;
    }
    if (dirty) write_sky(world, *sky);
    // Runs even when the sky was not written, since the next step fires only the hours after this
    // mark.
    set_sky_mark(world, t);
}

}  // namespace morva::blocks
