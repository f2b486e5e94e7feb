/*
 * Each kind of effect event has its own check overload, which check_effect picks by visiting the
 * variant; the event is taken by value and handed back with its numbers clamped. Finiteness is
 * tested before clamping because std::clamp would let a NaN through and turn an infinity into a
 * plausible limit. Colours are the exception: they are repaired and never cause a refusal.
 */
#include "morva/morva-effects/effect_check.h"

#include <algorithm>
#include <cmath>

namespace morva::effects {
namespace {

namespace fx = dravo::net::effect;
using Checked = std::expected<dravo::net::EffectEvent, std::string>;

// A colour channel within 0 to 1; not a number reads as full.
float channel(float c) { return std::isnan(c) ? 1.0f : std::clamp(c, 0.0f, 1.0f); }

// An absent colour stays absent; an infinite channel ends at 0 or 1 by its sign.
void clamp_colour(std::optional<schema::Rgb>& colour) {
    if (!colour) return;
    colour = schema::Rgb{channel(colour->r), channel(colour->g), channel(colour->b)};
}

std::unexpected<std::string> not_finite(const char* word) {
    return std::unexpected(std::string("an effect's ") + word + " is not finite");
}

std::unexpected<std::string> long_name(std::size_t bytes) {
    return std::unexpected("a sound name of " + std::to_string(bytes) + " bytes");
}

Checked check(fx::Particles burst) {
    if (!finite_point(burst.position)) return not_finite("position");
    clamp_colour(burst.color);
    if (!std::isfinite(burst.scale)) return not_finite("scale");
    burst.scale = std::clamp(burst.scale, 0.1f, 10.0f);
    return burst;
}

Checked check(fx::Sound sound) {
    // A sound without a position is valid, so only a given one is tested.
    if (sound.position && !finite_point(*sound.position)) return not_finite("position");
    // Only a named sound has a length to check; exactly 32 bytes still passes.
    if (const auto* named = std::get_if<fx::Named>(&sound.sound);
        named && named->name.size() > max_sound_name) {
        return long_name(named->name.size());
    }
    if (!std::isfinite(sound.volume)) return not_finite("volume");
    sound.volume = std::clamp(sound.volume, 0.0f, 1.0f);
    return sound;
}

Checked check(fx::Line beam) {
    if (!finite_point(beam.from) || !finite_point(beam.to)) return not_finite("position");
    // The differences are taken in double, since two finite floats far apart could overflow to
    // infinity in float.
    const double dx = double(beam.to.x) - beam.from.x, dy = double(beam.to.y) - beam.from.y,
                 dz = double(beam.to.z) - beam.from.z;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length > max_beam_length) {
        // The start stays and the direction is kept: a beam from x = 0 to x = 250 gets k = 0.4 and
        // ends at x = 100. The length is above 100 here, so the division cannot meet zero.
        const double k = max_beam_length / length;
        beam.to = {static_cast<float>(beam.from.x + dx * k),
                   static_cast<float>(beam.from.y + dy * k),
                   static_cast<float>(beam.from.z + dz * k)};
    }
    clamp_colour(beam.color);
    if (!std::isfinite(beam.duration)) return not_finite("duration");
    if (!std::isfinite(beam.width)) return not_finite("width");
    beam.duration = std::clamp(beam.duration, 0.05f, 5.0f);
    beam.width = std::clamp(beam.width, 0.02f, 2.0f);
    return beam;
}

Checked check(fx::Shake shake) {
    if (!std::isfinite(shake.strength)) return not_finite("strength");
    if (!std::isfinite(shake.duration)) return not_finite("duration");
    shake.strength = std::clamp(shake.strength, 0.0f, 1.0f);
    shake.duration = std::clamp(shake.duration, 0.0f, 2.0f);
    return shake;
}

Checked check(fx::Music music) {
    // No name at all is accepted, and so is an empty one.
    if (music.name && music.name->size() > max_sound_name) return long_name(music.name->size());
    return music;
}

Checked check(fx::Level level) {
    if (!std::isfinite(level.level)) return not_finite("level");
    level.level = std::clamp(level.level, 0.0f, 1.0f);
    return level;
}

}  // namespace

bool finite_point(const schema::Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::expected<dravo::net::EffectEvent, std::string> check_effect(dravo::net::EffectEvent event) {
    return std::visit([](auto e) { return check(std::move(e)); }, std::move(event));
}

}  // namespace morva::effects
