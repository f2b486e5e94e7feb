#include "morva/morva-blocks/blocks/lighting/lighting_settings.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/config_reads.h"

namespace morva::blocks {
namespace {

schema::Rgb colour_at(std::span<const Value> values, std::size_t at, schema::Rgb fallback) {
    const Value* v = item_at(values, at);
    return v && v->as_color() ? *v->as_color() : fallback;
}

double number_at(std::span<const Value> values, std::size_t at, double fallback) {
    return number_of(item_at(values, at)).value_or(fallback);
}

bool flag_at(std::span<const Value> values, std::size_t at) {
    const Value* v = item_at(values, at);
    return v && v->as_bool() && *v->as_bool();
}

}  // namespace

LightingSettings read_lighting_settings(std::span<const Value> values) {
    namespace s = lighting_setting;
    LightingSettings out;
    out.ambient = colour_at(values, s::ambient, out.ambient);
    out.sun_color = colour_at(values, s::sun_color, out.sun_color);
    out.fog_color = colour_at(values, s::fog_color, out.fog_color);
    out.sun_intensity = number_at(values, s::sun_intensity, out.sun_intensity);
    out.sun_pitch = number_at(values, s::sun_pitch, out.sun_pitch);
    out.sun_yaw = number_at(values, s::sun_yaw, out.sun_yaw);
    out.fog_distance = number_at(values, s::fog_distance, out.fog_distance);
    out.cycle = flag_at(values, s::cycle);
    out.weather_auto = flag_at(values, s::weather_auto);
    out.clock = flag_at(values, s::clock);
    out.day_minutes = number_at(values, s::day_minutes, out.day_minutes);
    const double start = number_at(values, s::start_hour, out.start_hour);
    out.start_hour = std::isfinite(start) ? start - 24.0 * std::floor(start / 24.0) : 0.0;
    if (out.start_hour >= 24.0) out.start_hour = 0.0;
    out.sky = enum_of(item_at(values, s::sky)).value_or(0);
    out.weather = enum_of(item_at(values, s::weather)).value_or(0);
    out.skybox = enum_of(item_at(values, s::skybox)).value_or(0);
    if (const Value* v = item_at(values, s::weather_chances); v && v->as_list()) {
        for (const Value& item : *v->as_list())
            out.weather_chances.push_back(item.as_int() ? *item.as_int() : 0);
    }
    if (const Value* v = item_at(values, s::wind); v && v->as_list()) {
        const ValueList& w = *v->as_list();
        out.wind =
            clamp_wind(number_of(item_at(w, 0)).value_or(1), number_of(item_at(w, 1)).value_or(0));
    }
    out.weather_fog = std::clamp(number_at(values, s::weather_fog, 1.0), 0.0, 1.0);
    return out;
}

double clock_speed(double day_minutes) {
    if (!(day_minutes > 0)) return 0.0;
    return 24.0 / (std::max(day_minutes, 0.4) * 60.0);
}

schema::Vec3 clamp_wind(double x, double z) {
    if (!std::isfinite(x)) x = 0;
    if (!std::isfinite(z)) z = 0;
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
