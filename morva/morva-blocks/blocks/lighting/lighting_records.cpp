/*
 * Defines the field tables that tie each lighting record's members to a name, a type and a range.
 * Each table is built on its first use and then shared by reference, both by the block's
 * declaration and by code that reads a record from stored values. Values are matched to rows by
 * position, so the row order is part of the stored form and not a matter of style. The weather and
 * skybox enums come from the block's own functions, which keeps their indices the same everywhere.
 */
#include "morva/morva-blocks/blocks/lighting/lighting_records.h"

#include "morva/morva-blocks/blocks/lighting/lighting_block.h"
#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/number_rows.h"

namespace morva::blocks {

using namespace declare;

namespace {

// World seconds, starting at zero and never negative. This lets release_at use 0 for never without
// leaving the range.
FieldType world_time() { return number(0, 1e12); }
// Ten minutes at most, the same limit as the seconds parameter of the lighting functions.
FieldType ramp_time() { return number(0, 600); }

}  // namespace

const FieldTable<LightRecord>& LightRecord::table() {
    using R = LightRecord;
    // color() is qualified because this function is in the scope of LightRecord, whose member
    // color would hide the function of that name. The tables below can call it bare, as their
    // records have no such member.
    static const auto table = field_table<R>(
        field("color", &R::color, declare::color()), field("intensity", &R::intensity, number(0, 8)),
        field("range", &R::range, number(1, 40)), field("enabled", &R::enabled, boolean()),
        field("kind", &R::kind, one_of({"point", "spot"})),
        field("angle", &R::angle, number(5, 120)));
    return table;
}

const FieldTable<SkyRecord>& SkyRecord::table() {
    using R = SkyRecord;
    // The limits of hour and day match the results declared for the hour and day functions, so
    // change them together. The weather being left and the one being entered use the same enum,
    // and weather_seconds has the limit of a ramp. The top seed, 2147483647, is the largest signed
    // 32-bit integer.
    static const auto table = field_table<R>(
        field("hour", &R::hour, number(0, 24)), field("day", &R::day, integer(0, 1000000000)),
        field("since", &R::since, world_time()), field("speed", &R::speed, number(0, 1)),
        field("weather", &R::weather, weather_type()), field("from", &R::from, weather_type()),
        field("weather_since", &R::weather_since, world_time()),
        field("weather_seconds", &R::weather_seconds, ramp_time()),
        field("weather_t", &R::weather_t, number(0, 1)), field("wind", &R::wind, vector3()),
        field("seed", &R::seed, integer(0, 2147483647)),
        field("next_weather", &R::next_weather, world_time()));
    return table;
}

// The record has no fields, so a holder is marked by having the component and nothing more. The
// empty table is still needed, because the declaration passes a table for every component.
const FieldTable<NoWeatherRecord>& NoWeatherRecord::table() {
    static const auto table = field_table<NoWeatherRecord>();
    return table;
}

// Eight ramps of four rows (from, to, since, seconds) and release_at make 33 values. Missing
// trailing values read as 0, so a row added at the end still lets shorter stored lists be read,
// while one inserted earlier would shift every value after it. The density range of 0 to 1 follows
// from 1 / distance: 500 m gives 0.002 and 1 m gives 1, so a fog nearer than 1 m cannot be held.
const FieldTable<LightOverridesRecord>& LightOverridesRecord::table() {
    using R = LightOverridesRecord;
    // Each ramp's numbers read an integer as a number too, as the look always has.
    static const auto table =
        field_table<R>(field("ambient_from", &R::ambient_from, color()),
                       field("ambient_to", &R::ambient_to, color()),
                       number_row("ambient_since", &R::ambient_since, world_time()),
                       number_row("ambient_seconds", &R::ambient_seconds, ramp_time()),
                       field("sun_color_from", &R::sun_color_from, color()),
                       field("sun_color_to", &R::sun_color_to, color()),
                       number_row("sun_color_since", &R::sun_color_since, world_time()),
                       number_row("sun_color_seconds", &R::sun_color_seconds, ramp_time()),
                       number_row("sun_intensity_from", &R::sun_intensity_from, number(0, 4)),
                       number_row("sun_intensity_to", &R::sun_intensity_to, number(0, 4)),
                       number_row("sun_intensity_since", &R::sun_intensity_since, world_time()),
                       number_row("sun_intensity_seconds", &R::sun_intensity_seconds, ramp_time()),
                       number_row("sun_pitch_from", &R::sun_pitch_from, number(-90, 90)),
                       number_row("sun_pitch_to", &R::sun_pitch_to, number(-90, 90)),
                       number_row("sun_pitch_since", &R::sun_pitch_since, world_time()),
                       number_row("sun_pitch_seconds", &R::sun_pitch_seconds, ramp_time()),
                       number_row("sun_yaw_from", &R::sun_yaw_from, number(-180, 180)),
                       number_row("sun_yaw_to", &R::sun_yaw_to, number(-180, 180)),
                       number_row("sun_yaw_since", &R::sun_yaw_since, world_time()),
                       number_row("sun_yaw_seconds", &R::sun_yaw_seconds, ramp_time()),
                       field("fog_color_from", &R::fog_color_from, color()),
                       field("fog_color_to", &R::fog_color_to, color()),
                       number_row("fog_color_since", &R::fog_color_since, world_time()),
                       number_row("fog_color_seconds", &R::fog_color_seconds, ramp_time()),
                       number_row("fog_density_from", &R::fog_density_from, number(0, 1)),
                       number_row("fog_density_to", &R::fog_density_to, number(0, 1)),
                       number_row("fog_density_since", &R::fog_density_since, world_time()),
                       number_row("fog_density_seconds", &R::fog_density_seconds, ramp_time()),
                       field("skybox_from", &R::skybox_from, skybox_type()),
                       field("skybox_to", &R::skybox_to, skybox_type()),
                       number_row("skybox_since", &R::skybox_since, world_time()),
                       number_row("skybox_seconds", &R::skybox_seconds, ramp_time()),
                       number_row("release_at", &R::release_at, world_time()));
    return table;
}

const FieldTable<GlowRecord>& GlowRecord::table() {
    // Strength is a share from 0 to 1, unlike a light's intensity, which goes up to 8.
    static const auto table =
        field_table<GlowRecord>(field("strength", &GlowRecord::strength, number(0, 1)));
    return table;
}

const FieldTable<SkyHour>& SkyHour::table() {
    // Whole hours only, with midnight as 0: 24 is outside this range although SkyRecord::hour
    // allows it.
    static const auto table = field_table<SkyHour>(field("hour", &SkyHour::hour, integer(0, 23)));
    return table;
}

const FieldTable<WeatherChange>& WeatherChange::table() {
    using R = WeatherChange;
    // Both sides use the full weather enum, and the table itself does not demand that they differ.
    static const auto table = field_table<R>(field("from", &R::from, weather_type()),
                                             field("to", &R::to, weather_type()));
    return table;
}

}  // namespace morva::blocks
