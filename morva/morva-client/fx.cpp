/*
 * Sorts each effect event by its kind into the lists and slots of a ClientFx. Sounds, pulses,
 * bursts and beams pile up, while music, levels and shake keep just the newest value. Numbers from
 * the event that are not finite are replaced or the burst or beam is dropped, except for sound
 * volume and level, which pass through as they came.
 */
#include "morva/morva-client/fx.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-effects/effect_check.h"
#include "morva/morva-effects/effect_tables.h"
#include "morva/morva-rotation/vec3_math.h"

namespace morva::client {

namespace {

// The pulse code of a stock cue that shakes the view.
std::optional<std::uint8_t> pulse_of(std::uint8_t cue) {
    // Cues outside this table give none, so they still play as sounds but add no pulse.
    switch (cue) {
        case 2:
        case 31:
            return 1;
        case 3:
        case 4:
            return 0;
        case 9:
            return 2;
        default:
            return std::nullopt;
    }
}

// At least `low`; a value that is not finite becomes `low`.
float at_least(float v, float low) { return std::isfinite(v) ? std::max(v, low) : low; }

// Adds first and trims from the front after, so the new item stays and the oldest makes room: a
// 33rd beam pushes out the first.
template <class T>
void push_bounded(std::deque<T>& queue, T item, std::size_t limit) {
    queue.push_back(std::move(item));
    while (queue.size() > limit) queue.pop_front();
}

}  // namespace

void push_burst(ClientFx& fx, std::uint8_t preset, schema::Vec3 position,
                std::optional<schema::Rgb> tint, float scale, std::uint64_t now) {
    if (!effects::finite_point(position)) return;
    // Stepped only after the position check, so a dropped burst leaves the seeds of later ones
    // unchanged. From 0 the first two seeds are 0x9E3779B9 and 0x3C6EF372.
    fx.seed += seed_step;
    // The finite test must come first, as clamp would let a NaN through.
    const float s = std::isfinite(scale) ? std::clamp(scale, 0.1f, 10.0f) : 1.0f;
    push_bounded(fx.bursts,
                 Burst{preset, position, s, tint, now, fx.seed, effects::preset_particles(preset)},
                 max_bursts);
}

void push_beam(ClientFx& fx, schema::Vec3 from, schema::Vec3 to, std::optional<schema::Rgb> colour,
               float seconds, float width, std::uint64_t now) {
    if (!effects::finite_point(from) || !effects::finite_point(to)) return;
    fx.seed += seed_step;
    push_bounded(
        fx.beams,
        Beam{from, to, at_least(width, 0.02f), at_least(seconds, 0.05f), colour, now, fx.seed},
        max_beams);
}

void play_effect(ClientFx& fx, const dravo::net::EffectEvent& effect, std::uint64_t now) {
    namespace fxd = dravo::net::effect;
    if (const auto* p = std::get_if<fxd::Particles>(&effect)) {
        push_burst(fx, p->preset, p->position, p->color, p->scale, now);
    } else if (const auto* s = std::get_if<fxd::Sound>(&effect)) {
        // The zero is a placeholder; both branches below replace it.
        SoundCue cue{std::uint64_t{0}, s->position, s->volume};
        if (const auto* stock = std::get_if<fxd::Stock>(&s->sound)) {
            if (auto pulse = pulse_of(stock->cue)) fx.pulses.push_back(*pulse);
            cue.sound = std::uint64_t{stock->cue};
        } else {
            cue.sound = std::get<fxd::Named>(s->sound).name;
        }
        fx.sound_cues.push_back(std::move(cue));
    } else if (const auto* l = std::get_if<fxd::Line>(&effect)) {
        push_beam(fx, l->from, l->to, l->color, l->duration, l->width, now);
    } else if (const auto* k = std::get_if<fxd::Shake>(&effect)) {
        const float strength = std::isfinite(k->strength) ? std::clamp(k->strength, 0.0f, 1.0f) : 0;
        const float duration = at_least(k->duration, 0.0f);
        // Replaces a shake the view has not taken yet; the two are not added up.
        fx.shake = Shake{strength, duration};
    } else if (const auto* m = std::get_if<fxd::Music>(&effect)) {
        // A music event without a name clears the track.
        fx.music = m->name.value_or("");
    } else if (const auto* v = std::get_if<fxd::Level>(&effect)) {
        // The channel is read from the event's wire form, so the slot follows the wire numbering.
        const auto wire = std::get<fxd::LevelDto>(dravo::net::effect_to_wire(effect));
        fx.levels[wire.channel == 0 ? 0 : 1] = v->level;
    }
}

}  // namespace morva::client
