/*
 * Stores looks as sets of ramps and works out their values at a given time. A ramp holds its two
 * ends, start time and length, so nothing has to be updated while it runs; readers compute
 * progress from the world time. Setters get a copy through `look_call_target`, change it with the
 * ramp functions and store it with `write_look`. Players and the world use the same component,
 * told apart by whether its holder is a player.
 */
#include "morva/morva-blocks/blocks/lighting/live/looks.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/lighting/live/sky.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {
namespace {

// x taken into [0, 360).
double wrap360(double x) {
    // `std::fmod` keeps the sign of x, hence the added turn: -30 becomes 330.
    const double r = std::fmod(x, 360.0);
    return r < 0 ? r + 360.0 : r;
}

schema::Rgb colour_at(const ColourRamp& r, float p) {
    // Returning the end itself avoids rounding, so a finished ramp gives exactly the requested
    // value.
    if (p >= 1.0f) return r.to;
    return {r.from.r + (r.to.r - r.from.r) * p, r.from.g + (r.to.g - r.from.g) * p,
            r.from.b + (r.to.b - r.from.b) * p};
}

double number_at(const NumberRamp& r, float p) {
    if (p >= 1.0f) return r.to;
    return r.from + (r.to - r.from) * p;
}

double angle_at(const NumberRamp& r, float p) {
    if (p >= 1.0f) return r.to;
    // The signed shortest turn, in [-180, 180). From 170 to -170 it is +20, so halfway the angle
    // is -180 and not 0. An exact half turn goes the negative way.
    const double d = wrap360(r.to - r.from + 180.0) - 180.0;
    return wrap360(r.from + 180.0 + p * d) - 180.0;
}

float progress_of(double since, double seconds, double x) {
    return ramp_progress(since, seconds, x);
}

}  // namespace

ValueList encode_lighting_look(const LightLook& l) {
    return record_values(lighting_look_record(l));
}

LightLook base_look(const LightingSettings& s) {
    LightLook l;
    // Equal ends and zero seconds make a finished ramp, which reads as the setting at any time.
    l.ambient = {s.ambient, s.ambient, 0, 0};
    l.sun_color = {s.sun_color, s.sun_color, 0, 0};
    l.sun_intensity = {s.sun_intensity, s.sun_intensity, 0, 0};
    l.sun_pitch = {s.sun_pitch, s.sun_pitch, 0, 0};
    l.sun_yaw = {s.sun_yaw, s.sun_yaw, 0, 0};
    l.fog_color = {s.fog_color, s.fog_color, 0, 0};
    // With the cycle on, the fog distance setting adds no density to the look. Otherwise 200 m
    // gives 0.005.
    const double density =
        !s.cycle && s.fog_distance > 0 ? std::min(1.0 / s.fog_distance, 1.0) : 0.0;
    l.fog_density = {density, density, 0, 0};
    l.skybox = {s.skybox, s.skybox, 0, 0};
    return l;
}

float ramp_progress(double since, double seconds, double x) {
    // Zero, negative and NaN lengths count as finished, so an instant change needs no special
    // case.
    if (!(seconds > 0)) return 1.0f;
    const double p = (x - since) / seconds;
    // `std::clamp` would let NaN through into every value computed from the ramp.
    if (std::isnan(p)) return 1.0f;
    return static_cast<float>(std::clamp(p, 0.0, 1.0));
}

LookValues look_at_time(const LightLook& l, double x) {
    // Each field has its own start and length, so progress is worked out per field. The skybox is
    // not evaluated here; callers take its target index from the look.
    auto p = [&](double since, double seconds) { return progress_of(since, seconds, x); };
    LookValues out;
    out.ambient = colour_at(l.ambient, p(l.ambient.since, l.ambient.seconds));
    out.sun_color = colour_at(l.sun_color, p(l.sun_color.since, l.sun_color.seconds));
    out.sun_intensity =
        number_at(l.sun_intensity, p(l.sun_intensity.since, l.sun_intensity.seconds));
    out.sun_pitch = number_at(l.sun_pitch, p(l.sun_pitch.since, l.sun_pitch.seconds));
    out.sun_yaw = angle_at(l.sun_yaw, p(l.sun_yaw.since, l.sun_yaw.seconds));
    out.fog_color = colour_at(l.fog_color, p(l.fog_color.since, l.fog_color.seconds));
    out.fog_density = number_at(l.fog_density, p(l.fog_density.since, l.fog_density.seconds));
    return out;
}

std::optional<LightLook> read_player_look(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &LightingContext::overrides);
    if (!kind) return std::nullopt;
    const ValueList* values = world::component_values(world, player, *kind);
    if (!values) return std::nullopt;
    return read_lighting_look(*values);
}

std::optional<std::pair<ScriptId, LightLook>> read_world_look(const world::World& world) {
    const auto kind = world::kind_of(world, &LightingContext::overrides);
    if (!kind) return std::nullopt;
    // The holder with the lowest id that is no player wins, so repeated calls agree even if there
    // are several.
    for (const auto& [id, entity] : world::holders_ascending(world, *kind)) {
        if (is_lit_player(world, id)) continue;
        if (const ValueList* values = world::component_values(world, id, *kind))
            return std::pair{id, read_lighting_look(*values)};
    }
    return std::nullopt;
}

std::expected<LookTarget, std::string> look_call_target(const world::World& world,
                                                        std::string_view call,
                                                        std::optional<ScriptId> player) {
    if (world.mirror) return std::unexpected("lighting." + std::string(call) + " is server-only");
    LookTarget t;
    t.settings = lighting_settings(world);
    t.now = world_seconds(world);
    const auto world_look = read_world_look(world);
    if (player) {
        t.player = true;
        t.entity = *player;
        if (auto own = read_player_look(world, *player)) {
            t.look = *own;
        } else {
            // A player's first own look starts as a copy of the world's, ramps in progress
            // included, so only what the call changes will differ. The release time is cleared
            // because it belongs to a single look.
            t.look = world_look ? world_look->second : base_look(t.settings);
            t.look.release_at = 0;
        }
    } else if (world_look) {
        t.entity = world_look->first;
        t.look = world_look->second;
    } else {
        // `entity` stays empty here, which tells `write_look` to spawn a holder.
        t.look = base_look(t.settings);
    }
    return t;
}

bool write_look(world::World& world, const LookTarget& target) {
    const auto kind = world::kind_of(world, &LightingContext::overrides);
    if (!kind) return false;
    ValueList values = encode_lighting_look(target.look);
    // The spawned id is not put back into `target`, so writing the same target twice would spawn a
    // second holder.
    world::WorldOp op = target.entity
                            ? world::WorldOp(world::op::SetComponent{*target.entity, *kind, values})
                            : world::WorldOp(world::op::Spawn{{{*kind, values}}});
    return world::apply_world_op(world, std::move(op)).has_value();
}

double ramp_seconds(double seconds) {
    // Infinity gives 0, an instant change, and not the 600 second limit.
    return std::isfinite(seconds) ? std::clamp(seconds, 0.0, 600.0) : 0.0;
}

void ramp_colour(ColourRamp& r, schema::Rgb to, double now, double seconds) {
    // The new ramp starts from the colour showing now, so a change in mid-ramp has no visible
    // jump.
    r = {colour_at(r, progress_of(r.since, r.seconds, now)), to, now, ramp_seconds(seconds)};
}

void ramp_number(NumberRamp& r, double to, double now, double seconds) {
    // A ramp from 0 to 10 over 10 seconds, turned back to 0 after 4, restarts from 4.
    r = {number_at(r, progress_of(r.since, r.seconds, now)), to, now, ramp_seconds(seconds)};
}

void ramp_angle(NumberRamp& r, double to, double now, double seconds) {
    r = {angle_at(r, progress_of(r.since, r.seconds, now)), to, now, ramp_seconds(seconds)};
}

void crossfade_skybox(SkyboxRamp& r, std::uint16_t to, double now, double seconds) {
    seconds = ramp_seconds(seconds);
    // Repeating the current target must not restart its fade.
    if (to == r.to) return;
    const float t = progress_of(r.since, r.seconds, now);
    // Turning back in mid-fade swaps the ends and backdates the start so that the mix stays the
    // same. At 0.3 of the way from 2 to 5, going back over 10 seconds starts at now - 7, which is
    // 0.7 of the way from 5 to 2.
    if (seconds > 0 && to == r.from && t < 1.0f) {
        r = {r.to, to, std::max(now - (1.0 - t) * seconds, 0.0), seconds};
        return;
    }
    // Two indices cannot be blended into one start, so a fade to a third skybox begins from
    // whichever of the two is more visible.
    r = {t < 0.5f ? r.from : r.to, to, now, seconds};
}

}  // namespace morva::blocks
