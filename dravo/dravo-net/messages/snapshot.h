#pragma once
// What a snapshot carries: one session's world update (component values as nested values,
// flattened when written) and the tick's effect events, in memory and in wire order.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "morva/morva-schema/value.h"

namespace dravo::net {

/// One replicated component: its kind index and its field values in field order.
struct ComponentDto {
    std::uint16_t kind = 0;
    morva::schema::ValueList values;
    bool operator==(const ComponentDto&) const = default;
};

/// An entity written whole.
struct EntityStateDto {
    std::uint32_t id = 0;
    std::vector<ComponentDto> components;
    bool operator==(const EntityStateDto&) const = default;
};

/// One component's new values, or none when it was removed.
struct ComponentChangeDto {
    std::uint16_t kind = 0;
    std::optional<morva::schema::ValueList> values;
    bool operator==(const ComponentChangeDto&) const = default;
};

/// An entity of which some components changed or were removed.
struct EntityChangeDto {
    std::uint32_t id = 0;
    std::vector<ComponentChangeDto> changes;
    bool operator==(const EntityChangeDto&) const = default;
};

/// One session's world update for one tick, fields in wire order.
struct WorldUpdateDto {
    std::uint32_t tick = 0;
    /// True when the update holds every replicated entity.
    bool full = false;
    std::vector<EntityStateDto> spawned;
    std::vector<EntityChangeDto> changed;
    std::vector<std::uint32_t> destroyed;
    bool operator==(const WorldUpdateDto&) const = default;
};

/// Effect records shared by the in-memory and the wire order.
namespace effect {
/// Preset index 0 to 14 (hit, pickup, explosion, ...); scale 0.1 to 10.
struct Particles {
    std::uint8_t preset = 0;
    morva::schema::Vec3 position;
    std::optional<morva::schema::Rgb> color;
    float scale = 1;
    bool operator==(const Particles&) const = default;
};
struct Stock {
    std::uint8_t cue = 0;
    bool operator==(const Stock&) const = default;
};
struct Named {
    std::string name;
    bool operator==(const Named&) const = default;
};
/// A stock sound cue or a sound of the game by name.
using SoundRef = std::variant<Stock, Named>;
/// Volume 0 to 1; no position: not positional.
struct Sound {
    SoundRef sound;
    std::optional<morva::schema::Vec3> position;
    float volume = 1;
    bool operator==(const Sound&) const = default;
};
/// Duration 0.05 to 5 s; width 0.02 to 2.
struct Line {
    morva::schema::Vec3 from;
    morva::schema::Vec3 to;
    std::optional<morva::schema::Rgb> color;
    float duration = 0;
    float width = 0;
    bool operator==(const Line&) const = default;
};
/// Strength 0 to 1; duration 0 to 2 s.
struct Shake {
    float strength = 0;
    float duration = 0;
    bool operator==(const Shake&) const = default;
};
/// No name: no music.
struct Music {
    std::optional<std::string> name;
    bool operator==(const Music&) const = default;
};
/// In memory: `selector` 0 the music level, 1 the effects level.
struct Level {
    std::uint8_t selector = 0;
    float level = 0;
    bool operator==(const Level&) const = default;
};
/// On the wire: `channel` 1 the music level, 0 the effects level.
struct LevelDto {
    std::uint8_t channel = 0;
    float level = 0;
    bool operator==(const LevelDto&) const = default;
};
}  // namespace effect

/// A validated effect event as the room passes it to a snapshot (the effects code's order).
using EffectEvent = std::variant<effect::Particles, effect::Sound, effect::Line, effect::Shake,
                                 effect::Music, effect::Level>;

/// An effect in wire order.
using EffectDto = std::variant<effect::Particles, effect::Sound, effect::Shake, effect::Music,
                               effect::LevelDto, effect::Line>;

/// The wire form of an effect event; cannot fail.
EffectDto effect_to_wire(const EffectEvent& event);

}  // namespace dravo::net
