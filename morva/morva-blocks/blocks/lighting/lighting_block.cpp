#include "morva/morva-blocks/blocks/lighting/lighting_block.h"

#include "morva/morva-blocks/blocks/lighting/lighting_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

FieldType sky_preset_type() { return one_of({"default", "sunset", "night", "overcast", "alien"}); }

// A ramp from, to, since and seconds for each of the eight look fields, then `release_at`;
// every default is the type's zero value.
std::vector<FieldDef> light_override_fields() {
    struct Look {
        const char* name;
        FieldType (*type)();
    };
    const Look looks[] = {
        {"ambient", [] { return color(); }},
        {"sun_color", [] { return color(); }},
        {"sun_intensity", [] { return number(0, 4); }},
        {"sun_pitch", [] { return number(-90, 90); }},
        {"sun_yaw", [] { return number(-180, 180); }},
        {"fog_color", [] { return color(); }},
        {"fog_density", [] { return number(0, 1); }},
        {"skybox", [] { return skybox_type(); }},
    };
    std::vector<FieldDef> fields;
    fields.reserve(33);
    for (const Look& look : looks) {
        for (const char* end : {"_from", "_to"}) {
            FieldType type = look.type();
            Value zero = type.kind() == schema::TypeKind::Color  ? Value::color({0, 0, 0})
                         : type.kind() == schema::TypeKind::Enum ? Value::enumeration(0)
                                                                 : num(0);
            fields.push_back(field(std::string(look.name) + end, std::move(type), std::move(zero)));
        }
        fields.push_back(field(std::string(look.name) + "_since", number(0, 1e12), num(0)));
        fields.push_back(field(std::string(look.name) + "_seconds", number(0, 600), num(0)));
    }
    fields.push_back(field("release_at", number(0, 1e12), num(0)));
    return fields;
}

}  // namespace

FieldType weather_type() { return one_of({"clear", "rain", "snow", "fog", "storm", "wind"}); }

FieldType skybox_type() {
    return one_of({"none", "clear_day", "cloudy", "overcast_clouds", "sunset_clouds", "dusk_city",
                   "starfield", "night_clouds", "aurora", "nebula", "alien_twin_suns",
                   "desert_haze", "snow_peaks", "underwater", "toon_sky", "volcanic"});
}

const FieldTable<LightingSettings>& lighting_settings_table() {
    using S = LightingSettings;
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
    d.settings = lighting_settings_table().fields();

    d.components.push_back(component(
        "Light",
        items<FieldDef>(field("color", color(), Value::color({1, 0.8f, 0.5f})),
                        field("intensity", number(0, 8), num(1)),
                        field("range", number(1, 40), num(8)), field("enabled", boolean(), yes()),
                        enum_field("kind", one_of({"point", "spot"}), "point"),
                        field("angle", number(5, 120), num(45))),
        true, std::nullopt));
    d.components.push_back(component(
        "Sky",
        items<FieldDef>(
            field("hour", number(0, 24), num(0)), field("day", integer(0, 1000000000), whole(0)),
            field("since", number(0, 1e12), num(0)), field("speed", number(0, 1), num(0)),
            enum_field("weather", weather_type(), "clear"),
            enum_field("from", weather_type(), "clear"),
            field("weather_since", number(0, 1e12), num(0)),
            field("weather_seconds", number(0, 600), num(0)),
            field("weather_t", number(0, 1), num(1)),
            field("wind", vector3(), Value::vec3(1, 0, 0)),
            field("seed", integer(0, 2147483647), whole(0)),
            field("next_weather", number(0, 1e12), num(0))),
        true, std::nullopt));
    d.components.push_back(component("NoWeather", {}, true, std::nullopt));
    d.components.push_back(
        component("LightOverrides", light_override_fields(), true, std::nullopt));
    d.components.push_back(component(
        "Glow", items<FieldDef>(field("strength", number(0, 1), num(1))), true, std::nullopt));

    d.events.push_back(event("Dawn", {}));
    d.events.push_back(event("Dusk", {}));
    d.events.push_back(event("Hour", items<ParamDecl>(param("hour", integer(0, 23)))));
    d.events.push_back(event("WeatherChanged", items<ParamDecl>(param("from", weather_type()),
                                                                param("to", weather_type()))));

    auto ramp = [&] { return one_or_none("seconds", number(0, 600)); };
    auto player = [&] { return one_or_none("player", entity()); };
    d.functions.push_back(function("hour", {}, number(0, 24), {}));
    d.functions.push_back(function("day", {}, integer(0, 1000000000), {}));
    d.functions.push_back(function("isNight", {}, boolean(), {}));
    d.functions.push_back(function("weather", {}, weather_type(), {}));
    d.functions.push_back(function("wind", {}, vector3(), {}));
    d.functions.push_back(
        function("setHour", items<ParamDecl>(param("hour", number(0, 24))), std::nullopt, {}));
    d.functions.push_back(function(
        "setSpeed", items<ParamDecl>(param("day_minutes", number(0, 120))), std::nullopt, {}));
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
    d.functions.push_back(function(
        "setSun",
        items<ParamDecl>(one_or_none("color", color()), one_or_none("intensity", number(0, 4)),
                         one_or_none("pitch", number(-90, 90)),
                         one_or_none("yaw", number(-180, 180)), ramp(), player()),
        boolean(), {}));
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
