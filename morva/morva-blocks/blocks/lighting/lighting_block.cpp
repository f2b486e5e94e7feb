#include "morva/morva-blocks/blocks/lighting/lighting_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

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
        enum_field("sky", one_of({"default", "sunset", "night", "overcast", "alien"}), "default"),
        enum_field("weather", one_of({"clear", "rain", "snow", "fog", "storm", "wind"}), "clear"),
        field("weather_auto", boolean(), no()),
        field("weather_chances", list_of(integer(0, 1000), 6),
              Value::list({whole(60), whole(25), whole(0), whole(10), whole(5), whole(0)})),
        field("wind", list_of(number(-10, 10), 2), Value::list({num(1), num(0)})),
        field("clock", boolean(), no()),
        enum_field(
            "skybox",
            one_of({"none", "clear_day", "cloudy", "overcast_clouds", "sunset_clouds", "dusk_city",
                    "starfield", "night_clouds", "aurora", "nebula", "alien_twin_suns",
                    "desert_haze", "snow_peaks", "underwater", "toon_sky", "volcanic"}),
            "none"),
        field("weather_fog", number(0, 1), num(1)));
    return d;
}

}  // namespace morva::blocks
