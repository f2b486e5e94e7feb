#pragma once
// The lighting block's settings as one record, read from its resolved `[blocks.lighting]`
// values by the positions the declaration gives them (a missing or mistyped value keeps its
// default), and the two rules every clock writer shares: the clock speed of a day length and
// the steady wind's clamp.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The positions of the lighting settings in the declaration (a test checks them by name).
namespace lighting_setting {
inline constexpr std::size_t ambient = 0;
inline constexpr std::size_t sun_color = 1;
inline constexpr std::size_t sun_intensity = 2;
inline constexpr std::size_t sun_pitch = 3;
inline constexpr std::size_t sun_yaw = 4;
inline constexpr std::size_t fog_color = 5;
inline constexpr std::size_t fog_distance = 6;
inline constexpr std::size_t cycle = 7;
inline constexpr std::size_t day_minutes = 8;
inline constexpr std::size_t start_hour = 9;
inline constexpr std::size_t sky = 10;
inline constexpr std::size_t weather = 11;
inline constexpr std::size_t weather_auto = 12;
inline constexpr std::size_t weather_chances = 13;
inline constexpr std::size_t wind = 14;
inline constexpr std::size_t clock = 15;
inline constexpr std::size_t skybox = 16;
inline constexpr std::size_t weather_fog = 17;
}  // namespace lighting_setting

/// The weathers, by the index their enum holds.
enum class Weather : std::uint8_t { clear, rain, snow, fog, storm, wind, count };
inline constexpr std::size_t weather_count = static_cast<std::size_t>(Weather::count);
inline constexpr std::array<std::string_view, weather_count> weather_names = {
    "clear", "rain", "snow", "fog", "storm", "wind"};

/// The number of stock skyboxes; the highest index is one less.
inline constexpr std::uint16_t skybox_count = 16;

/// The game's lighting settings.
struct LightingSettings {
    schema::Rgb ambient{0.4f, 0.4f, 0.4f};
    schema::Rgb sun_color{1, 1, 1};
    double sun_intensity = 0.6;
    /// Sun height (degrees).
    double sun_pitch = 60;
    /// Sun direction (degrees).
    double sun_yaw = 31;
    schema::Rgb fog_color{0.5f, 0.5f, 0.5f};
    /// Fog distance (m); 0 is no fog.
    double fog_distance = 0;
    bool cycle = false;
    /// Real minutes per in-game day; 0 stops the clock.
    double day_minutes = 12;
    /// The hour a new sky starts at, in [0, 24).
    double start_hour = 9;
    std::uint16_t sky = 0;
    std::uint16_t weather = 0;
    bool weather_auto = false;
    /// Weights of the automatic pick, in weather order.
    std::vector<std::int64_t> weather_chances;
    /// Steady wind (m/s): y 0, horizontal length at most 10.
    schema::Vec3 wind{1, 0, 0};
    bool clock = false;
    std::uint16_t skybox = 0;
    /// 0 to 1.
    double weather_fog = 1;
};

/// The settings of the block's values in declaration order.
LightingSettings read_lighting_settings(std::span<const Value> values);

/// In-game hours per real second for a day of `day_minutes` (at least 0.4); 0 for 0 or less.
double clock_speed(double day_minutes);

/// The wind of (x, z): a non-finite part 0, scaled down to a horizontal length of at most 10.
schema::Vec3 clamp_wind(double x, double z);

/// The weather index of exactly that name, or none.
std::optional<std::uint16_t> weather_by_name(std::string_view name);

}  // namespace morva::blocks
