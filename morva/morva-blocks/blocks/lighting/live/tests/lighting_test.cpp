// The lighting block on real worlds: its settings and field positions, the sky clock over ticks
// (hours, dawn and dusk, the 48-hour cap, a standing clock), weather changes with their ramp and
// automatic picks, the saved sky keys at making and at a restart, the clock setters' events,
// looks for the world and for one player with their ramps, crossfades and release, and the
// refusals of the calls.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "morva/morva-blocks/blocks/lighting/lighting_block.h"
#include "morva/morva-blocks/blocks/lighting/lighting_settings.h"
#include "morva/morva-blocks/blocks/lighting/live/looks.h"
#include "morva/morva-blocks/blocks/lighting/live/sky.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-blocks/live/tests/random_calls.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/tests/event_texts.h"

namespace morva::blocks {
namespace {

using testing::call;
using testing::MechanismWorld;

// Optional arguments travel as lists: one item for a given value, an empty list for none.
Value opt(Value v) { return Value::list({std::move(v)}); }
Value none() { return Value::list({}); }

// The settings lines end the text, so a test that needs another block puts that block's section in
// front.
std::string lighting(const std::string& settings) {
    return "[blocks.lighting]\nversion = \"1\"\n[blocks.lighting.settings]\n" + settings;
}

// A world with shortcuts for calling the lighting block and collecting its events; `mirror` builds
// the kind of world on which the setters are refused.
struct LightWorld : MechanismWorld {
    explicit LightWorld(const std::string& sections, bool mirror = false)
        : MechanismWorld(sections, mirror) {}
    BlockCallResult lit(std::string_view function, ValueList args = {}) {
        return call(world, "lighting", function, std::move(args));
    }
    std::string refusal(std::string_view function, ValueList args = {}) {
        auto r = lit(function, std::move(args));
        // The placeholder text makes a call that wrongly succeeds fail the comparison with a
        // readable message.
        return r ? std::string("(no refusal)") : r.error();
    }
    // The lighting events since the last call (stepped and still queued), as "Hour 18", "Dusk",
    // "WeatherChanged 0 1".
    std::vector<std::string> heard() {
        std::vector<std::string> out;
        // Both lists are emptied by the exchange, so the next call hears only newer events.
        // Stepped events go first and queued ones after them, which keeps the order the tests
        // compare.
        std::vector<BlockEvent> all = std::exchange(events, {});
        for (BlockEvent& e : std::exchange(world.events, {})) all.push_back(std::move(e));
        for (const BlockEvent& e : all) {
            if (!world::testing::of_block(world, e, "lighting")) continue;
            std::string text = world::testing::event_name(world, e);
            for (const Value& v : e.payload) {
                // Only whole numbers and enum indexes are written out; a payload value of another
                // kind leaves no trace in the text.
                if (v.as_int()) text += " " + std::to_string(*v.as_int());
                if (v.as_enum()) text += " " + std::to_string(v.as_enum()->index);
            }
            out.push_back(text);
        }
        return out;
    }
    // Unwraps the result without a check, so it suits only worlds where `hour` answers a number.
    double hour() { return *(*lit("hour"))->as_float(); }
};

using Texts = std::vector<std::string>;

// The hand-written reader the settings table replaced, kept to check that both read alike.
LightingSettings former_lighting_settings(std::span<const Value> values) {
    // An item that is absent or of another kind gives the fallback, so a short list of values is
    // read without failing.
    auto colour_at = [&](std::size_t at, schema::Rgb fallback) {
        const Value* v = item_at(values, at);
        return v && v->as_color() ? *v->as_color() : fallback;
    };
    auto number_at = [&](std::size_t at, double fallback) {
        return number_of(item_at(values, at)).value_or(fallback);
    };
    auto flag_at = [&](std::size_t at) {
        const Value* v = item_at(values, at);
        return v && v->as_bool() && *v->as_bool();
    };
    LightingSettings out;
    // The former reader started from a record that held no weights and no wind list.
    out.weather_chances.clear();
    out.wind_setting = Value();
    // The numbers are positions in the settings list, not the order of these lines, and have to
    // match the table's field order for the comparison to mean anything.
    out.ambient = colour_at(0, {0.4f, 0.4f, 0.4f});
    out.sun_color = colour_at(1, {1, 1, 1});
    out.fog_color = colour_at(5, {0.5f, 0.5f, 0.5f});
    out.sun_intensity = number_at(2, 0.6);
    out.sun_pitch = number_at(3, 60);
    out.sun_yaw = number_at(4, 31);
    out.fog_distance = number_at(6, 0);
    out.cycle = flag_at(7);
    out.weather_auto = flag_at(12);
    out.clock = flag_at(15);
    out.day_minutes = number_at(8, 12);
    const double start = number_at(9, 9);
    // Wraps any finite hour into one day: 26 becomes 2 and -1 becomes 23.
    out.start_hour = std::isfinite(start) ? start - 24.0 * std::floor(start / 24.0) : 0.0;
    // Rounding can land exactly on 24: a start of -1e-17 wraps to 24.0, which has to become 0.
    if (out.start_hour >= 24.0) out.start_hour = 0.0;
    out.sky = enum_of(item_at(values, 10)).value_or(0);
    out.weather = enum_of(item_at(values, 11)).value_or(0);
    out.skybox = enum_of(item_at(values, 16)).value_or(0);
    if (const Value* v = item_at(values, 13); v && v->as_list()) {
        // An item that is no whole number becomes weight 0 here, which keeps the later weights at
        // their places.
        for (const Value& item : *v->as_list())
            out.weather_chances.push_back(item.as_int() ? *item.as_int() : 0);
    }
    out.wind = {1, 0, 0};
    if (const Value* v = item_at(values, 14); v && v->as_list()) {
        const ValueList& w = *v->as_list();
        out.wind =
            clamp_wind(number_of(item_at(w, 0)).value_or(1), number_of(item_at(w, 1)).value_or(0));
    }
    // `std::clamp` hands a NaN back unchanged, so this reader lets one through.
    out.weather_fog = std::clamp(number_at(17, 1.0), 0.0, 1.0);
    return out;
}

// The table holds the numbers to their declared ranges (the former reader held only the
// weather fog), reads a missing `weather_chances` as its declared weights (the former reader
// read none) and drops its items of another kind; a NaN fog reads as its default.
TEST(Lighting, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    // Fields on which the two readers may differ. The last loop demands that each of them did
    // differ in some case, so a name that no longer belongs here fails the test.
    const std::set<std::string> mended = {"sun_intensity", "sun_pitch",      "sun_yaw",
                                          "fog_distance",  "day_minutes",    "start_hour",
                                          "weather_fog",   "weather_chances"};
    const std::size_t chances_at = *lighting_settings_table().position("weather_chances");
    std::set<std::string> differed;
    for (const testing::SettingsCase& c :
         testing::settings_cases(lighting_settings_table().fields())) {
        LightingSettings old_value = former_lighting_settings(c.values);
        LightingSettings new_value = read_lighting_settings(c.values);
        // The former reader leaves this field empty, so it is blanked here to keep it out of the
        // comparison.
        new_value.wind_setting = Value();
        // No weights given: the former reader read none, the table the declared ones.
        if (c.values.size() <= chances_at || !c.values[chances_at].as_list()) {
            EXPECT_TRUE(old_value.weather_chances.empty());
            EXPECT_EQ(new_value.weather_chances, (std::vector<std::int64_t>{60, 25, 0, 10, 5, 0}));
            // Once both sides are checked, the weights are made equal so that the comparison below
            // judges the other fields.
            old_value.weather_chances = new_value.weather_chances;
            differed.insert("weather_chances");
        }
        if (old_value == new_value) continue;
        EXPECT_TRUE(mended.contains(c.field)) << "the readers differ on " << c.field;
        differed.insert(c.field);
    }
    for (const std::string& field : mended) EXPECT_TRUE(differed.contains(field)) << field;
}

TEST(Lighting, Settings) {
    const LightingSettings plain = read_lighting_settings({});
    EXPECT_EQ(plain.ambient, (schema::Rgb{0.4f, 0.4f, 0.4f}));
    EXPECT_DOUBLE_EQ(plain.sun_intensity, 0.6);
    EXPECT_FALSE(plain.cycle);
    EXPECT_EQ(plain.wind, (schema::Vec3{1, 0, 0}));
    const auto at = [](std::string_view name) { return *lighting_settings_table().position(name); };
    // Entries that are not set below stay empty values, as for settings the game left out.
    ValueList values(18);
    values[at("start_hour")] = Value::number(24);
    // The wind (30, 40) has length 50 and is scaled down to length 10, giving 6 and 8; the second
    // number lands in z.
    values[at("wind")] = Value::list({Value::number(30), Value::number(40)});
    values[at("weather_fog")] = Value::number(3);
    const LightingSettings odd = read_lighting_settings(values);
    EXPECT_DOUBLE_EQ(odd.start_hour, 0);
    EXPECT_EQ(odd.wind, (schema::Vec3{6, 0, 8}));
    EXPECT_DOUBLE_EQ(odd.weather_fog, 1);
    // A 12-minute day is 720 seconds, and 24 hours over 720 seconds is 1/30 hour a second.
    EXPECT_DOUBLE_EQ(clock_speed(12), 1.0 / 30);
    // A day shorter than 0.4 minutes runs no faster than one of 0.4, and a length of 0 means a
    // standing clock instead of a division by zero.
    EXPECT_DOUBLE_EQ(clock_speed(0.1), clock_speed(0.4));
    EXPECT_DOUBLE_EQ(clock_speed(0), 0);
}

// day_minutes 0.4 at 20 ticks a second: one in-game hour a real second, 1/20 hour a tick.
TEST(Lighting, ClockFiresHoursDawnAndDusk) {
    LightWorld w(lighting("cycle = true\nday_minutes = 0.4\nstart_hour = 17.5\n"));
    w.step();
    EXPECT_TRUE(w.heard().empty()) << "the first step fires nothing";
    ASSERT_TRUE(read_sky(w.world));
    EXPECT_NEAR(w.hour(), 17.55, 1e-9) << "one tick later";
    // Ten ticks add half an hour, enough to reach 18 from the 17.5 start. The hour event comes
    // before the dusk that falls on it.
    w.step(10);
    EXPECT_EQ(w.heard(), (Texts{"Hour 18", "Dusk"}));
    // Twenty ticks are exactly one in-game hour, so one more hour event is due.
    w.step(20);
    EXPECT_EQ(w.heard(), (Texts{"Hour 19"}));
    EXPECT_EQ(**w.lit("isNight"), Value::boolean(true));

    // A jump of 120 in-game hours fires only the last 48 hours' events.
    SkyState sky = *read_sky(w.world);
    // The record is moved directly and the mark stays behind, so the next step sees a gap of 120
    // hours. A setter would fire its own events instead.
    sky.day += 5;
    write_sky(w.world, sky);
    w.step();
    const Texts jumped = w.heard();
    std::size_t hours = 0;
    // Dawns and dusks are in the list too, so only the texts of hour events are counted.
    for (const std::string& t : jumped) hours += t.starts_with("Hour ");
    EXPECT_EQ(hours, 48u);
    // Five whole days later the clock shows the same hour again, so the last event is once more
    // 19.
    EXPECT_EQ(jumped.back(), "Hour 19");
}

TEST(Lighting, AStandingClockAndItsSetters) {
    LightWorld w(lighting("cycle = true\nday_minutes = 0\nstart_hour = 17\n"));
    w.step(40);
    EXPECT_NEAR(w.hour(), 17, 1e-9);
    EXPECT_TRUE(w.heard().empty());
    ASSERT_TRUE(w.lit("setHour", {Value::number(21)}));
    // A jump fires the hour it lands on, not the ones between, and dusk because it goes from day
    // to night.
    EXPECT_EQ(w.heard(), (Texts{"Hour 21", "Dusk"}));
    ASSERT_TRUE(w.lit("setHour", {Value::number(23)}));
    ASSERT_TRUE(w.lit("setHour", {Value::number(5)}));
    EXPECT_EQ(w.heard(), (Texts{"Hour 23", "Hour 5"})) << "night to night fires no dawn";
    // Setting the hour it already shows still fires that hour's event.
    ASSERT_TRUE(w.lit("setHour", {Value::number(5)}));
    EXPECT_EQ(w.heard(), (Texts{"Hour 5"}));
    w.step(5);
    EXPECT_TRUE(w.heard().empty()) << "the system fires nothing for a jump";
    // The argument is a day length in minutes, like the `day_minutes` setting: 0.4 gives one hour
    // a second, so 21 ticks carry the clock from 5 past 6.
    ASSERT_TRUE(w.lit("setSpeed", {Value::number(0.4)}));
    w.step(21);
    EXPECT_EQ(w.heard(), (Texts{"Hour 6", "Dawn"}));
    // The upward part 5 is dropped, and the rest is shortened from length 50 to 10.
    ASSERT_TRUE(w.lit("setWind", {Value::vec3(30, 5, 40)}));
    EXPECT_EQ(**w.lit("wind"), Value::vec3(6, 0, 8));
}

TEST(Lighting, WeatherRampsAndKeepsFromUnderHalfDone) {
    // The clock stands still, which shows that the weather ramp runs on world seconds and not on
    // in-game hours.
    LightWorld w(lighting("cycle = true\nday_minutes = 0\n"));
    w.step();
    ASSERT_TRUE(w.lit("setWeather", {Value::enumeration(1), opt(Value::number(1))}));
    EXPECT_EQ(w.heard(), (Texts{"WeatherChanged 0 1"}));
    EXPECT_EQ(read_sky(w.world)->weather_t, 0.0f);
    w.step(6);  // about a quarter done
    const SkyState quarter = *read_sky(w.world);
    EXPECT_GT(quarter.weather_t, 0.2f);
    EXPECT_LT(quarter.weather_t, 0.5f);
    ASSERT_TRUE(w.lit("setWeather", {Value::enumeration(2), none()}));
    EXPECT_EQ(read_sky(w.world)->from, 0) << "under half done the old from stays";
    // At 20 ticks a second this is 10.25 seconds, a little more than the ramp needs.
    w.step(205);  // the 10 s default ramp ends
    EXPECT_EQ(read_sky(w.world)->weather_t, 1.0f);
    ASSERT_TRUE(w.lit("setWeather", {Value::enumeration(3), none()}));
    // The change to 2 was complete, so the next one starts from 2.
    EXPECT_EQ(read_sky(w.world)->from, 2);
    // Asking for the current weather again returns early in `set_sky_weather`, hence no third
    // event below.
    ASSERT_TRUE(w.lit("setWeather", {Value::enumeration(3), none()}));
    EXPECT_EQ(w.heard(), (Texts{"WeatherChanged 1 2", "WeatherChanged 2 3"}));
    EXPECT_EQ(**w.lit("weather"), Value::enumeration(3));
}

TEST(Lighting, AutomaticWeatherDrawsByTheWeights) {
    // Only snow has weight: every pick within 3 to 6 in-game hours is snow, then no change.
    LightWorld w(
        lighting("cycle = true\nday_minutes = 0.4\nweather_auto = true\n"
                 "weather_chances = [0, 0, 5, 0, 0, 0]\n"));
    w.step();
    const double next = read_sky(w.world)->next_weather;
    // With time 0 no seconds have passed since the base point, so this is the hour from which
    // `make_sky` counted the first pick.
    const double start = absolute_hour(*read_sky(w.world), 0);
    EXPECT_GE(next - start, 3.0);
    EXPECT_LE(next - start, 6.0);
    // Seven seconds are seven in-game hours, more than the longest wait of six, so at least one
    // pick has happened.
    w.step(20 * 7);
    Texts weather;
    for (const std::string& t : w.heard())
        if (t.starts_with("Weather")) weather.push_back(t);
    EXPECT_EQ(weather, (Texts{"WeatherChanged 0 2"}));
    // A pick plans the next one, so the planned hour has moved on.
    EXPECT_GT(read_sky(w.world)->next_weather, next);
}

TEST(Lighting, SavedSkyKeysAtMakingAndAtARestart) {
    // The save block has to be in the game, or the world keys could be neither set nor read. The
    // start hour 9 differs from the saved 20, so the test can tell which one won.
    const std::string sections = "[blocks.save]\nversion = \"1\"\n" +
                                 lighting("cycle = true\nday_minutes = 0\nstart_hour = 9\n");
    LightWorld fresh(sections);
    // The keys are set before the first step, because that step makes the sky and reads them.
    ASSERT_TRUE(call(fresh.world, "save", "setWorldNumber",
                     {Value::string("sky.hour"), Value::number(20)}));
    ASSERT_TRUE(
        call(fresh.world, "save", "setWorldNumber", {Value::string("sky.day"), Value::number(3)}));
    ASSERT_TRUE(call(fresh.world, "save", "setWorldText",
                     {Value::string("sky.weather"), Value::string("snow")}));
    fresh.step();
    EXPECT_NEAR(fresh.hour(), 20, 1e-9);
    EXPECT_EQ(**fresh.lit("day"), Value::integer(3));
    EXPECT_EQ(**fresh.lit("weather"), Value::enumeration(2));

    // A sky that came back with the world gets the saved keys on the first step, with no events.
    LightWorld restarted(sections);
    const ScriptId held = restarted.spawn_bare();
    // The values follow the record's field order: hour, day, since, speed, weather, from, the
    // weather's start, length and progress, then wind, seed and next pick. Hour 9 and weather 0
    // differ from the keys saved below.
    restarted.put(held, "Sky",
                  {Value::number(9), Value::integer(0), Value::number(0), Value::number(0),
                   Value::enumeration(0), Value::enumeration(0), Value::number(0), Value::number(0),
                   Value::number(1), Value::vec3(1, 0, 0), Value::integer(0), Value::number(0)});
    ASSERT_TRUE(call(restarted.world, "save", "setWorldNumber",
                     {Value::string("sky.hour"), Value::number(22)}));
    ASSERT_TRUE(call(restarted.world, "save", "setWorldText",
                     {Value::string("sky.weather"), Value::string("fog")}));
    // Drops whatever the preparation queued, so the check for silence covers the step alone.
    restarted.world.events.clear();
    restarted.step();
    EXPECT_NEAR(restarted.hour(), 22, 1e-9);
    const SkyState sky = *read_sky(restarted.world);
    EXPECT_EQ(sky.weather, 3);
    // Both ends of the blend are the saved weather and the progress is 1, so no crossfade from the
    // old weather shows.
    EXPECT_EQ(sky.from, 3);
    EXPECT_EQ(sky.weather_t, 1.0f);
    EXPECT_TRUE(restarted.heard().empty());

    // The clock writes its hour and day back on a setter.
    ASSERT_TRUE(restarted.lit("setHour", {Value::number(7)}));
    // Asks the save block itself, so the check does not depend on the sky record.
    auto saved = call(restarted.world, "save", "worldNumber", {Value::string("sky.hour")});
    ASSERT_TRUE(saved && *saved);
    EXPECT_EQ(**saved, Value::number(7));
}

TEST(Lighting, RefusalsAndGetters) {
    LightWorld off(lighting(""));
    EXPECT_EQ(off.refusal("setHour", {Value::number(3)}),
              "lighting.setHour needs the day/night cycle: set cycle = true in [blocks.lighting]");
    // No `Sky` exists while the cycle is off, so `clock_now` answers day 0 and the start hour from
    // the settings.
    EXPECT_NEAR(*(*off.lit("hour"))->as_float(), 9, 1e-9);
    EXPECT_EQ(**off.lit("day"), Value::integer(0));
    EXPECT_EQ(**off.lit("weather"), Value::enumeration(0));
    EXPECT_EQ(**off.lit("wind"), Value::vec3(1, 0, 0));
    // An entity that exists but is no player, so the refusal is about its kind and not about a
    // missing entity.
    const ScriptId crate = off.part({0, 1, 0}, {1, 1, 1});
    EXPECT_EQ(off.refusal("setAmbient", {Value::color(1, 0, 0), none(), opt(Value::entity(crate))}),
              "lighting.setAmbient: not a player");
    EXPECT_EQ(off.refusal("skybox", {opt(Value::entity(crate))}), "lighting.skybox: not a player");

    LightWorld mirror(lighting("cycle = true\n"), true);
    for (const char* f : {"setHour", "setSpeed", "setWind"}) {
        // `setWind` needs a vector where the others take a number; with arguments of the right
        // kind the refusal can only be the mirror's.
        ValueList args = {std::string_view(f) == "setWind" ? Value::vec3(0, 0, 0)
                                                           : Value::number(1)};
        EXPECT_EQ(mirror.refusal(f, args), "lighting." + std::string(f) + " is server-only");
    }
    EXPECT_EQ(mirror.refusal("reset", {none(), none()}), "lighting.reset is server-only");
    EXPECT_EQ(mirror.refusal("setSun", {none(), none(), none(), none(), none(), none()}),
              "lighting.setSun is server-only");
    // Getters still answer on a mirror world.
    EXPECT_TRUE(mirror.lit("hour"));
}

TEST(LightingLooks, WorldAndPlayerLooksWithRelease) {
    LightWorld w(lighting("fog_distance = 40\n"));
    const ScriptId p = w.join();
    EXPECT_EQ(**w.lit("reset", {none(), none()}), Value::boolean(true));
    EXPECT_FALSE(read_world_look(w.world)) << "a world reset before any look spawns nothing";
    // The density is one over the distance: 1 / 40 = 0.025.
    EXPECT_NEAR(base_look(lighting_settings(w.world)).fog_density.to, 0.025, 1e-12);

    ASSERT_TRUE(w.lit("setAmbient", {Value::color(1, 0, 0), opt(Value::number(2)), none()}));
    const auto world_look = read_world_look(w.world);
    ASSERT_TRUE(world_look);
    // The ramp starts from the ambient of the settings, as no look was in place before it.
    EXPECT_EQ(world_look->second.ambient.from, (schema::Rgb{0.4f, 0.4f, 0.4f}));
    EXPECT_EQ(world_look->second.ambient.to, (schema::Rgb{1, 0, 0}));
    w.step(20);  // halfway through the world's ramp
    ASSERT_TRUE(w.lit("setFog", {none(), opt(Value::number(0.5)), none(), opt(Value::entity(p))}));
    const LightLook own = *read_player_look(w.world, p);
    // The whole ramp is compared, start time included, so the player's colour goes on in step with
    // the world's from halfway.
    EXPECT_EQ(own.ambient, world_look->second.ambient) << "a player's look starts from the world's";
    // One over 0.5 would be 2; the density is expected to stop at 1.
    EXPECT_DOUBLE_EQ(own.fog_density.to, 1.0);
    // The call for the player leaves the world's look with the same holder.
    EXPECT_TRUE(read_world_look(w.world)->first == world_look->first);

    // A timed reset ramps toward the world's look and is dropped when it ends.
    ASSERT_TRUE(w.lit("reset", {opt(Value::number(1)), opt(Value::entity(p))}));
    EXPECT_GT(read_player_look(w.world, p)->release_at, 0);
    // Nineteen ticks are 0.95 seconds, so the one-second reset is still running; three more take
    // it past its end.
    w.step(19);
    EXPECT_TRUE(read_player_look(w.world, p));
    w.step(3);
    EXPECT_FALSE(read_player_look(w.world, p));
    ASSERT_TRUE(w.lit("setSkybox", {Value::enumeration(8), none(), opt(Value::entity(p))}));
    EXPECT_EQ(**w.lit("skybox", {opt(Value::entity(p))}), Value::enumeration(8));
    // The player's skybox does not reach the world's look, which still shows the one from the
    // settings.
    EXPECT_EQ(**w.lit("skybox", {none()}), Value::enumeration(0));
    ASSERT_TRUE(w.lit("reset", {none(), opt(Value::entity(p))}));
    EXPECT_FALSE(read_player_look(w.world, p)) << "an instant reset removes the look at once";

    // With the cycle on, a pitch is refused with false and the colour is not applied.
    LightWorld cyc(lighting("cycle = true\n"));
    EXPECT_EQ(**cyc.lit("setSun", {opt(Value::color(1, 0, 0)), none(), opt(Value::number(10)),
                                   none(), none(), none()}),
              Value::boolean(false));
    EXPECT_FALSE(read_world_look(cyc.world));
    // The same colour without a pitch is accepted, so the pitch alone caused the refusal above.
    EXPECT_EQ(
        **cyc.lit("setSun", {opt(Value::color(1, 0, 0)), none(), none(), none(), none(), none()}),
        Value::boolean(true));
}

TEST(LightingLooks, RampsAndCrossfades) {
    NumberRamp yaw{0, 0, 0, 0};
    // From 170 to -170 is 20 degrees across 180 but 340 the other way, so halfway lies 10 degrees
    // on, read as -180.
    yaw.from = 170;
    yaw.to = -170;
    yaw.seconds = 10;
    LightLook look;
    look.sun_yaw = yaw;
    EXPECT_NEAR(look_at_time(look, 5).sun_yaw, -180, 1e-9) << "the short way passes 180";
    EXPECT_DOUBLE_EQ(look_at_time(look, 10).sun_yaw, -170);

    SkyboxRamp sky{0, 0, 0, 0};
    crossfade_skybox(sky, 8, 100, 10);
    EXPECT_EQ(sky, (SkyboxRamp{0, 8, 100, 10}));
    // At 104 the fade is 4 of 10 seconds in, so 0.4 done. Turned round, 0.6 counts as done, which
    // puts the start 6 seconds back at 98.
    crossfade_skybox(sky, 0, 104, 10);
    EXPECT_EQ(sky.from, 8);
    EXPECT_EQ(sky.to, 0);
    EXPECT_NEAR(sky.since, 98, 1e-6) << "turning back continues from the blend";
    EXPECT_EQ(sky.seconds, 10);
    // Only 0.05 is done at time 1, so the reversed start would be 1 - 9.5 = -8.5, before the world
    // began.
    SkyboxRamp early{0, 8, 0.5, 10};
    crossfade_skybox(early, 0, 1, 10);
    EXPECT_DOUBLE_EQ(early.since, 0) << "the reversed start stops at 0";
    // A third skybox at 3 of 10 seconds finds the fade under half done and keeps the old origin 1;
    // at 7 of 10 the origin becomes 2.
    SkyboxRamp third{1, 2, 0, 10};
    crossfade_skybox(third, 3, 3, 10);
    EXPECT_EQ(third.from, 1);
    SkyboxRamp later{1, 2, 0, 10};
    crossfade_skybox(later, 3, 7, 10);
    EXPECT_EQ(later.from, 2);

    // A write to an entity the world no longer has answers false.
    LightWorld w(lighting(""));
    LookTarget gone;
    gone.entity = 999999;
    EXPECT_FALSE(write_look(w.world, gone));
}

}  // namespace
}  // namespace morva::blocks

namespace morva::blocks {
namespace {

TEST(Lighting, ValuesOfAnyKindNeverCrash) {
    LightWorld w("[blocks.save]\nversion = \"1\"\n" +
                 lighting("cycle = true\nweather_auto = true\n"));
    // Gives the random calls a player to meet, besides the world's own look.
    w.join();
    // Nothing is compared afterwards: the test passes when the calls return, whatever they answer.
    testing::call_natives_at_random(w.world, "lighting", 60);
    // The mirror world sends the same kind of calls down the path where setters are refused.
    LightWorld m(lighting("cycle = true\n"), true);
    testing::call_natives_at_random(m.world, "lighting", 20);
}

}  // namespace
}  // namespace morva::blocks
