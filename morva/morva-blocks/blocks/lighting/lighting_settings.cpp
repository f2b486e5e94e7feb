/*
 * Turns configured lighting values into ones the clock and sky can use directly. The rewrite works
 * on the raw settings map and puts a keyed weather table into the index order of `weather_names`.
 * The reader works on the declared values, taking them through the table before it wraps the start
 * hour and builds the wind. The clock speed and wind clamp hold no state, so the script setters
 * apply the same limits.
 */
#include "morva/morva-blocks/blocks/lighting/lighting_settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/settings/config_reads.h"

namespace morva::blocks {

const FieldTable<WindPair>& WindPair::table() {
    // The limits are per axis, so (10, 10) passes with a length of about 14.1; `clamp_wind` still
    // has to bound the length.
    static const auto table =
        field_table<WindPair>(field("x", &WindPair::x, declare::number(-10, 10)),
                              field("z", &WindPair::z, declare::number(-10, 10)));
    return table;
}

LightingSettings read_lighting_settings(std::span<const Value> values) {
    LightingSettings out = lighting_settings_table().read(values);
    const double start = out.start_hour;
    // Subtracting whole days wraps both ways: 25 gives 1 and -3 gives 21. A tiny negative hour can
    // round up to exactly 24, which the next line turns into 0.
    out.start_hour = std::isfinite(start) ? start - 24.0 * std::floor(start / 24.0) : 0.0;
    if (out.start_hour >= 24.0) out.start_hour = 0.0;
    out.wind = {1, 0, 0};
    if (const ValueList* w = out.wind_setting.as_list()) {
        // A default pair supplies whichever item the list leaves out.
        const WindPair given;
        out.wind = clamp_wind(number_of(held_field(*w, &WindPair::x)).value_or(given.x),
                              number_of(held_field(*w, &WindPair::z)).value_or(given.z));
    }
    return out;
}

void lighting_settings_rewrite(dravo::package::DataMap& settings, std::string_view settings_path,
                               dravo::package::Issues& problems) {
    using dravo::package::DataValue;
    for (auto& entry : settings) {
        if (entry.key != "weather_chances") continue;
        const auto* chances = entry.value.as_map();
        if (!chances) return;
        // Weathers not named keep weight 0: rain 30 and fog 10 give 0, 30, 0, 10, 0, 0. The entry
        // is replaced only after every name resolves, so an unknown one leaves it as it was.
        dravo::package::DataList weights(weather_count, DataValue(0.0));
        for (const auto& chance : *chances) {
            const auto kind = weather_by_name(chance.key);
            if (!kind) {
                problems.push_back({fmt::format("{}.weather_chances.{}", settings_path, chance.key),
                                    fmt::format("unknown weather \"{}\"; one of clear, rain, snow, "
                                                "fog, storm, wind",
                                                chance.key)});
                return;
            }
            weights[*kind] = chance.value;
        }
        entry.value = DataValue(std::move(weights));
        return;
    }
}

double clock_speed(double day_minutes) {
    // The negated test also catches NaN. A 12 minute day gives 24 / 720, one in-game hour every 30
    // seconds.
    if (!(day_minutes > 0)) return 0.0;
    return 24.0 / (std::max(day_minutes, 0.4) * 60.0);
}

schema::Vec3 clamp_wind(double x, double z) {
    if (!std::isfinite(x)) x = 0;
    if (!std::isfinite(z)) z = 0;
    // One factor scales both parts, which keeps the direction: (12, 16) has length 20 and becomes
    // (6, 8).
    const double length = std::hypot(x, z);
    if (length > 10.0) {
        x *= 10.0 / length;
        z *= 10.0 / length;
    }
    return {static_cast<float>(x), 0.0f, static_cast<float>(z)};
}

std::optional<std::uint16_t> weather_by_name(std::string_view name) {
    for (std::size_t i = 0; i < weather_count; ++i) {
        if (weather_names[i] == name) return static_cast<std::uint16_t>(i);
    }
    return std::nullopt;
}

}  // namespace morva::blocks
