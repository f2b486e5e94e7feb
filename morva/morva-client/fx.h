#pragma once
// The effects a client plays from its snapshots: sound cues with their pulse codes, particle
// bursts and beams (bounded queues, the oldest dropped), the music track, the two levels and
// the newest camera shake. The view takes what it shows out of these lists; playing only adds.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dravo/dravo-net/messages/snapshot.h"

namespace morva::client {

/// A sound to play: a stock cue code or a game sound by name; no position: not positional.
struct SoundCue {
    std::variant<std::uint64_t, std::string> sound;
    std::optional<schema::Vec3> position;
    float volume = 1;
};

/// A particle burst to draw (scale 0.1 to 10).
struct Burst {
    std::uint8_t style = 0;
    schema::Vec3 position;
    float scale = 1;
    std::optional<schema::Rgb> color;
    /// Host time it was played at (ms).
    std::uint64_t at_ms = 0;
    /// The seed its particles are drawn from.
    std::uint32_t seed = 0;
    /// The particles it starts with (the preset's count).
    std::uint32_t particles = 0;
};

/// A beam to draw (width at least 0.02 m, duration at least 0.05 s).
struct Beam {
    schema::Vec3 from;
    schema::Vec3 to;
    float width = 0;
    float duration = 0;
    std::optional<schema::Rgb> color;
    std::uint64_t at_ms = 0;
    std::uint32_t seed = 0;
};

/// A camera shake (strength 0 to 1, duration in seconds, at least 0).
struct Shake {
    float strength = 0;
    float duration = 0;
};

/// At most this many bursts and beams wait; beyond that the oldest go.
inline constexpr std::size_t max_bursts = 512;
inline constexpr std::size_t max_beams = 32;

/// The effects record of a client world.
struct ClientFx {
    std::vector<SoundCue> sound_cues;
    /// Pulse codes of the stock cues that shake the view, oldest first.
    std::vector<std::uint8_t> pulses;
    /// The current music track (empty until a music effect comes).
    std::string music;
    /// The level of wire channel 0, and of any other channel.
    std::array<std::optional<float>, 2> levels;
    std::deque<Burst> bursts;
    std::deque<Beam> beams;
    /// Steps by `seed_step` for every burst or beam filed, shared by both rings.
    std::uint32_t seed = 0;
    /// The newest shake, until the view takes it.
    std::optional<Shake> shake;
};

/// The seed step of each filed burst or beam (wrapping at 32 bits).
inline constexpr std::uint32_t seed_step = 0x9E3779B9u;

/// Files a burst at host time `now` (ms): nothing (and no seed step) for a position that is not
/// finite; the scale 1 when not finite, else clamped to 0.1 to 10; the oldest past 512 goes.
void push_burst(ClientFx& fx, std::uint8_t preset, schema::Vec3 position,
                std::optional<schema::Rgb> tint, float scale, std::uint64_t now);

/// Files a beam: nothing for an end that is not finite; seconds at least 0.05 and width at
/// least 0.02; the oldest past 32 goes.
void push_beam(ClientFx& fx, schema::Vec3 from, schema::Vec3 to, std::optional<schema::Rgb> colour,
               float seconds, float width, std::uint64_t now);

/// Plays one effect event at host time `now` (ms).
void play_effect(ClientFx& fx, const dravo::net::EffectEvent& effect, std::uint64_t now);

}  // namespace morva::client
