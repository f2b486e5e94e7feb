/*
 * Describes the lighting block to the engine: its settings, components, events, script functions
 * and one system, with the type and range of each value. Nothing here moves the sun or changes the
 * weather. The weather and skybox enums come from two functions that lighting_records.cpp calls as
 * well, so settings, stored records and script parameters agree on names and indices. The settings
 * table is built once and shared, while the descriptor is filled afresh on each call.
 */
#include "morva/morva-blocks/blocks/lighting/lighting_block.h"

#include "morva/morva-blocks/blocks/lighting/lighting_records.h"
#include "morva/morva-blocks/blocks/lighting/lighting_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

FieldType sky_preset_type() { return one_of({"default", "sunset", "night", "overcast", "alien"}); }

}  // namespace

// The position of a name is its index, so a new weather belongs at the end. The weather_chances
// setting is a list of six numbers, as many as there are names here, and has to grow with them.
FieldType weather_type() { return one_of({"clear", "rain", "snow", "fog", "storm", "wind"}); }

// Indices are stored in LightOverrides, so reordering the names would change what a stored look
// shows. lighting_look_record caps indices at skybox_count - 1, so that constant has to match the
// number of names here.
FieldType skybox_type() {
    return one_of({"none", "clear_day", "cloudy", "overcast_clouds", "sunset_clouds", "dusk_city",
                   "starfield", "night_clouds", "aurora", "nebula", "alien_twin_suns",
                   "desert_haze", "snow_peaks", "underwater", "toon_sky", "volcanic"});
}

const FieldTable<LightingSettings>& lighting_settings_table() {
    using S = LightingSettings;
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. Each row ties a setting's name to its member, then gives the allowed type or
    // range and the default; sun_pitch, for example, accepts -90 to 90 and starts at 60.
    static const auto table = field_table<S>(
        field("ambient", &S::ambient, color(), schema::Rgb{0.4f, 0.4f, 0.4f}),
        field("sun_color", &S::sun_color, color(), schema::Rgb{1, 1, 1}),
        field("sun_intensity", &S::sun_intensity, number(0, 4), 0.6),
        field("sun_pitch", &S::sun_pitch, number(-90, 90), 60.0),
        field("sun_yaw", &S::sun_yaw, number(-180, 180), 31.0),
        field("fog_color", &S::fog_color, color(), schema::Rgb{0.5f, 0.5f, 0.5f}),
        field("fog_distance", &S::fog_distance, number(0, 500), 0.0),
        field("cycle", &S::cycle, boolean(), false),
        field("day_minutes", &S::day_minutes, number(0, 120), 12.0),
        field("start_hour", &S::start_hour, number(0, 24), 9.0),
        field("sky", &S::sky, sky_preset_type(), "default"),
        field("weather", &S::weather, weather_type(), "clear"),
        field("weather_auto", &S::weather_auto, boolean(), false),
        field("weather_chances", &S::weather_chances, list_of(integer(0, 1000), 6),
              std::vector<std::int64_t>{60, 25, 0, 10, 5, 0}),
        field("wind", &S::wind_setting, list_of(number(-10, 10), 2), Value::list({num(1), num(0)})),
        field("clock", &S::clock, boolean(), false),
        field("skybox", &S::skybox, skybox_type(), "none"),
        field("weather_fog", &S::weather_fog, number(0, 1), 1.0));
    return table;
}

BlockDescriptor declare_lighting_block() {
    BlockDescriptor d;
    d.name = "lighting";
    d.version = {1, 4};
    // Taken from the same table that binds LightingSettings, so the declared settings and the
    // struct cannot drift apart.
    d.settings = lighting_settings_table().fields();
    d.settings_steps.rewrite = lighting_settings_rewrite;

    d.components.push_back(component("Light", LightRecord::table(), true));
    d.components.push_back(component("Sky", SkyRecord::table(), true));
    d.components.push_back(component("NoWeather", NoWeatherRecord::table(), true));
    d.components.push_back(component("LightOverrides", LightOverridesRecord::table(), true));
    d.components.push_back(component("Glow", GlowRecord::table(), true));

    d.events.push_back(event("Dawn", {}));
    // back() is the event pushed just before, so each of these marks must directly follow its own
    // push. An event inserted between the two would take the mark instead.
    d.events.back().known = KnownEvent::dawn;
    d.events.push_back(event("Dusk", {}));
    d.events.back().known = KnownEvent::dusk;
    // Carries a whole hour from 0 to 23, unlike the hour function below, whose result is a number
    // from 0 to 24. It gets no known mark.
    d.events.push_back(event("Hour", SkyHour::table()));
    d.events.push_back(event("WeatherChanged", WeatherChange::table()));
    d.events.back().known = KnownEvent::weather_changed;

    // Two optional parameters shared by the functions below, built anew for each use. The limit of
    // 600 seconds equals that of the stored ramp lengths in the records, so an accepted length
    // fits its field.
    auto ramp = [&] { return one_or_none("seconds", number(0, 600)); };
    auto player = [&] { return one_or_none("player", entity()); };
    d.functions.push_back(function("hour", {}, number(0, 24), {}));
    d.functions.push_back(function("day", {}, integer(0, 1000000000), {}));
    d.functions.push_back(function("isNight", {}, boolean(), {}));
    d.functions.push_back(function("weather", {}, weather_type(), {}));
    d.functions.push_back(function("wind", {}, vector3(), {}));
    // The functions that set the clock, the weather and the wind declare no result, while the look
    // functions from setSkybox on declare a boolean.
    d.functions.push_back(
        function("setHour", items<ParamDecl>(param("hour", number(0, 24))), std::nullopt, {}));
    d.functions.push_back(function(
        "setSpeed", items<ParamDecl>(param("day_minutes", number(0, 120))), std::nullopt, {}));
    // Takes a ramp but no player: weather is set for the world, not for one player.
    d.functions.push_back(function("setWeather",
                                   items<ParamDecl>(param("weather", weather_type()), ramp()),
                                   std::nullopt, {}));
    d.functions.push_back(
        function("setWind", items<ParamDecl>(param("wind", vector3())), std::nullopt, {}));
    d.functions.push_back(function("skybox", items<ParamDecl>(player()), skybox_type(), {}));
    d.functions.push_back(
        function("setSkybox", items<ParamDecl>(param("skybox", skybox_type()), ramp(), player()),
                 boolean(), {}));
    d.functions.push_back(function(
        "setAmbient", items<ParamDecl>(param("color", color()), ramp(), player()), boolean(), {}));
    // Every parameter is optional, so a script can name the pitch alone. The ranges repeat those
    // of the sun settings and of the LightOverrides fields; change them together.
    d.functions.push_back(function(
        "setSun",
        items<ParamDecl>(one_or_none("color", color()), one_or_none("intensity", number(0, 4)),
                         one_or_none("pitch", number(-90, 90)),
                         one_or_none("yaw", number(-180, 180)), ramp(), player()),
        boolean(), {}));
    // The distance is in metres here, but a look stores 1 / distance: 50 m corresponds to a
    // density of 0.02.
    d.functions.push_back(
        function("setFog",
                 items<ParamDecl>(one_or_none("color", color()),
                                  one_or_none("distance", number(0, 500)), ramp(), player()),
                 boolean(), {}));
    d.functions.push_back(function("reset", items<ParamDecl>(ramp(), player()), boolean(), {}));
    d.systems.push_back(system("cycle", 1));
    return d;
}

}  // namespace morva::blocks
