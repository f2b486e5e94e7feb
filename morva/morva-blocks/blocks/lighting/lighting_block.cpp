#include "morva/morva-blocks/blocks/lighting/lighting_block.h"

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

BlockDescriptor declare_lighting_block() {
    BlockDescriptor d;
    d.name = "lighting";
    d.version = {1, 4};
    d.settings = items<FieldDef>(
        field("ambient", color(), Value::color({0.4f, 0.4f, 0.4f})),
        field("sun_color", color(), Value::color({1, 1, 1})),
        field("sun_intensity", number(0, 4), num(0.6)),
        field("sun_pitch", number(-90, 90), num(60)), field("sun_yaw", number(-180, 180), num(31)),
        field("fog_color", color(), Value::color({0.5f, 0.5f, 0.5f})),
        field("fog_distance", number(0, 500), num(0)), field("cycle", boolean(), no()),
        field("day_minutes", number(0, 120), num(12)), field("start_hour", number(0, 24), num(9)),
        enum_field("sky", sky_preset_type(), "default"),
        enum_field("weather", weather_type(), "clear"), field("weather_auto", boolean(), no()),
        field("weather_chances", list_of(integer(0, 1000), 6),
              Value::list({whole(60), whole(25), whole(0), whole(10), whole(5), whole(0)})),
        field("wind", list_of(number(-10, 10), 2), Value::list({num(1), num(0)})),
        field("clock", boolean(), no()), enum_field("skybox", skybox_type(), "none"),
        field("weather_fog", number(0, 1), num(1)));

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
