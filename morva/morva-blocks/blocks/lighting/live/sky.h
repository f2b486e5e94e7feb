#pragma once
// The lighting block's sky clock and weather on its one `Sky` entity: the record decoded and
// written whole, its making (from the save block's `sky.*` world keys when the game saves, else
// the settings), the clock read from a base point and a speed, weather changes with their ramp,
// the sky events and the `SkyMark` resource that remembers up to which hour events fired.

#include <cstdint>
#include <optional>

#include "morva/morva-blocks/blocks/lighting/lighting_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// A decoded `Sky` and its holder.
struct SkyState {
    ScriptId entity = 0;
    std::int64_t day = 0;
    /// In-game hour at world time `since`.
    double hour = 0;
    double since = 0;
    /// In-game hours per real second.
    double speed = 0;
    std::uint16_t weather = 0;
    std::uint16_t from = 0;
    double weather_since = 0;
    double weather_seconds = 0;
    std::uint64_t seed = 0;
    /// Absolute in-game hour of the next automatic pick; 0 is none.
    double next_weather = 0;
    float weather_t = 1;
    schema::Vec3 wind;
};

/// Up to which absolute hour clock events fired, and whether the saved keys were looked at.
struct SkyMark {
    std::optional<double> last_hour;
    bool keys_read = false;
};

/// A number as a whole count, truncated and saturated at the 64-bit limits; NaN gives 0.
std::int64_t saturated_int(double v);

struct LightingContext {
    LightingSettings settings;
    world::KindIndex sky = 0, overrides = 0;
    std::optional<world::KindIndex> player;
    world::EventHandle weather_changed, hour, dawn, dusk;
    /// The save block's world keys, which the sky is kept in when the game saves.
    std::optional<world::BlockFunctionHandle> set_world_text, set_world_number, world_number,
        world_text;
};

/// Builds the context of the world's lighting block.
LightingContext resolve_lighting_context(world::ContextResolver& r);

/// The world's lighting context; null when the game does not use the block.
inline const LightingContext* lighting_context(const world::World& world) {
    return world::block_context<LightingContext>(world);
}

/// Whether the entity is a player (holds the engine's `Player`).
bool is_lit_player(const world::World& world, ScriptId id);

/// The game's lighting settings (the defaults when the game does not use the block).
const LightingSettings& lighting_settings(const world::World& world);

/// The `Sky` of the lowest holder; none without one.
std::optional<SkyState> read_sky(const world::World& world);

/// Writes the whole `Sky` to its holder; a refused edit is dropped.
void write_sky(world::World& world, const SkyState& sky);

/// The absolute in-game hour of the sky at world time `now`.
double absolute_hour(const SkyState& sky, double now);

/// The sky re-based at absolute hour `a`: its day and hour (in [0, 23.999999999]).
std::pair<std::int64_t, double> day_and_hour(double a);

/// The day and hour now; without a `Sky`, day 0 at the settings' start hour.
std::pair<std::int64_t, double> clock_now(const world::World& world);

/// Makes the `Sky` entity (saved keys first, then the settings); none when it cannot.
std::optional<SkyState> make_sky(world::World& world, const LightingSettings& settings, double now);

/// Starts a change to weather `index` over `seconds` in the record, queuing `WeatherChanged`
/// and saving the key; nothing for the current weather or an index past the weathers.
void set_sky_weather(world::World& world, SkyState& sky, std::uint16_t index, double seconds,
                     double now);

/// Stores the hour up to which events fired, keeping `keys_read`.
void set_sky_mark(world::World& world, double last_hour);

/// The kinds of sky event.
enum class SkyEvent : std::uint8_t { hour, dawn, dusk };

/// Queues a lighting event: `Hour` with the hour, `Dawn` or `Dusk`.
void emit_sky_event(world::World& world, SkyEvent kind, std::int64_t hour);

/// Saves a world key through the save block when the game uses it: a text by `setWorldText`,
/// anything else by `setWorldNumber`.
void save_world_value(world::World& world, std::string_view key, Value value);

/// A saved world key's number or text; none without the save block or the key.
std::optional<double> saved_number(world::World& world, std::string_view key);
std::optional<std::string> saved_text(world::World& world, std::string_view key);

/// The "cycle" system: releases due player looks, then runs the clock and the weather.
void cycle_system(world::World& world);

}  // namespace morva::blocks
