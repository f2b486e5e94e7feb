#pragma once
// The lighting block's settings as one record and its one table, from which the declaration's
// fields, the defaults and the reader all come (the start hour and the wind then made what the
// clock and the sky use), and the two rules every clock writer shares: the clock speed of a day
// length and the steady wind's clamp.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// The weathers, by the index their enum holds.
enum class Weather : std::uint8_t { clear, rain, snow, fog, storm, wind, count };
inline constexpr std::size_t weather_count = static_cast<std::size_t>(Weather::count);
inline constexpr std::array<std::string_view, weather_count> weather_names = {
    "clear", "rain", "snow", "fog", "storm", "wind"};

/// The number of stock skyboxes; the highest index is one less.
inline constexpr std::uint16_t skybox_count = 16;

/// The `wind` setting's pair as a record of its list: the steady wind's x and z (m/s).
struct WindPair {
    double x = 1;
    double z = 0;
    static const FieldTable<WindPair>& table();
};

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
    std::vector<std::int64_t> weather_chances{60, 25, 0, 10, 5, 0};
    /// The `wind` setting as given (a list of x and z).
    Value wind_setting = Value::list({Value::number(1), Value::number(0)});
    /// Steady wind (m/s): y 0, horizontal length at most 10.
    schema::Vec3 wind{1, 0, 0};
    bool clock = false;
    std::uint16_t skybox = 0;
    /// 0 to 1.
    double weather_fog = 1;
    bool operator==(const LightingSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<LightingSettings>& lighting_settings_table();

/// The settings of the block's values in declaration order, through the table: the start hour
/// taken into [0, 24) and the wind made from its list (x 1 and z 0 where not given).
LightingSettings read_lighting_settings(std::span<const Value> values);

/// The settings rewrite: a `weather_chances` table keyed by weather becomes the list of six
/// weights in weather order; an unknown weather is a problem.
void lighting_settings_rewrite(dravo::package::DataMap& settings, std::string_view settings_path,
                               dravo::package::Issues& problems);

/// In-game hours per real second for a day of `day_minutes` (at least 0.4); 0 for 0 or less.
double clock_speed(double day_minutes);

/// The wind of (x, z): a non-finite part 0, scaled down to a horizontal length of at most 10.
schema::Vec3 clamp_wind(double x, double z);

/// The weather index of exactly that name, or none.
std::optional<std::uint16_t> weather_by_name(std::string_view name);

}  // namespace morva::blocks
