#pragma once
// The lighting block's records: its components (`Light`, `Sky`, `NoWeather`, `LightOverrides`,
// `Glow`) and its events' payloads, each a struct with its one field table, from which the
// declaration's fields or parameters, the defaults, the reads and the writes all come. The
// member initialisers are the defaults. `LightOverrides` is held flat, as its fields stand; the
// look it holds is `LightLook` (lighting_look.h).

#include <cstdint>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A part's `Light`: its colour, intensity, range (m), whether it shines, its kind (0 point,
/// 1 spot) and its spot angle (degrees).
struct LightRecord {
    schema::Rgb color{1, 0.8f, 0.5f};
    double intensity = 1;
    double range = 8;
    bool enabled = true;
    std::uint16_t kind = 0;
    double angle = 45;
    bool operator==(const LightRecord&) const = default;
    static const FieldTable<LightRecord>& table();
};

/// The sky entity's `Sky`: the clock's base point (hour and day at world time `since`) and
/// speed (in-game hours per second), the weather and the one it turns from (indices) with its
/// ramp, the wind, the random seed and the absolute hour of the next automatic pick (0: none).
struct SkyRecord {
    double hour = 0;
    std::int64_t day = 0;
    double since = 0;
    double speed = 0;
    std::uint16_t weather = 0;
    std::uint16_t from = 0;
    double weather_since = 0;
    double weather_seconds = 0;
    double weather_t = 1;
    schema::Vec3 wind{1, 0, 0};
    std::int64_t seed = 0;
    double next_weather = 0;
    bool operator==(const SkyRecord&) const = default;
    static const FieldTable<SkyRecord>& table();
};

/// `NoWeather`: a part that keeps the weather out (no data).
struct NoWeatherRecord {
    bool operator==(const NoWeatherRecord&) const = default;
    static const FieldTable<NoWeatherRecord>& table();
};

/// `LightOverrides`: a scripted look as eight ramps (from, to, since and seconds each; times in
/// world seconds) and the world time a player's own look is dropped (0: never).
struct LightOverridesRecord {
    schema::Rgb ambient_from, ambient_to;
    double ambient_since = 0, ambient_seconds = 0;
    schema::Rgb sun_color_from, sun_color_to;
    double sun_color_since = 0, sun_color_seconds = 0;
    double sun_intensity_from = 0, sun_intensity_to = 0;
    double sun_intensity_since = 0, sun_intensity_seconds = 0;
    double sun_pitch_from = 0, sun_pitch_to = 0;
    double sun_pitch_since = 0, sun_pitch_seconds = 0;
    double sun_yaw_from = 0, sun_yaw_to = 0;
    double sun_yaw_since = 0, sun_yaw_seconds = 0;
    schema::Rgb fog_color_from, fog_color_to;
    double fog_color_since = 0, fog_color_seconds = 0;
    double fog_density_from = 0, fog_density_to = 0;
    double fog_density_since = 0, fog_density_seconds = 0;
    std::uint16_t skybox_from = 0, skybox_to = 0;
    double skybox_since = 0, skybox_seconds = 0;
    double release_at = 0;
    bool operator==(const LightOverridesRecord&) const = default;
    static const FieldTable<LightOverridesRecord>& table();
};

/// A part's `Glow`: how strongly it glows.
struct GlowRecord {
    double strength = 1;
    bool operator==(const GlowRecord&) const = default;
    static const FieldTable<GlowRecord>& table();
};

/// `Hour`: the whole hour the clock reached.
struct SkyHour {
    std::int64_t hour = 0;
    bool operator==(const SkyHour&) const = default;
    static const FieldTable<SkyHour>& table();
};

/// `WeatherChanged`: the weather turned (indices).
struct WeatherChange {
    std::uint16_t from = 0;
    std::uint16_t to = 0;
    bool operator==(const WeatherChange&) const = default;
    static const FieldTable<WeatherChange>& table();
};

}  // namespace morva::blocks
