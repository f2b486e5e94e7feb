#include "morva/morva-blocks/settings/settings_rules.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/avatar/avatar_block.h"
#include "morva/morva-blocks/settings/block_settings_check.h"
#include "morva/morva-blocks/tests/declaration_text.h"

namespace morva::blocks {
namespace {

using dravo::package::BlockPin;
using dravo::package::DataList;
using dravo::package::DataMap;
using dravo::package::DataValue;
using dravo::package::Issues;
using schema::Value;

DataValue texts(std::initializer_list<const char*> items) {
    DataList list;
    for (const char* item : items) list.push_back(DataValue(std::string(item)));
    return DataValue(std::move(list));
}

DataValue numbers(std::initializer_list<double> items) {
    DataList list;
    for (double item : items) list.push_back(DataValue(item));
    return DataValue(std::move(list));
}

// A block's resolved settings as text: "name=value" for each named setting.
std::string settings_text(const BlockConfig& config, std::initializer_list<std::size_t> at) {
    std::string out;
    for (std::size_t i : at) {
        const FieldDef& f = config.descriptor.settings[i];
        if (!out.empty()) out += " ";
        out += f.name + "=" + testing::value_text(config.settings[i], f.type);
    }
    return out;
}

TEST(SettingsRulesTest, RepairsAreWarningsInOrder) {
    const std::string S = "tovlen.toml: blocks.";
    struct Case {
        const char* block;
        DataMap settings;
        Issues warnings;
        std::initializer_list<std::size_t> shown;
        std::string values;
    };
    const Case cases[] = {
        {"teams",
         {{"teams", texts({})}},
         {{S + "teams.settings.teams",
           "needs 1 to 8 team names; using the default [\"red\", \"blue\"]"}},
         {0},
         "teams=[\"red\", \"blue\"]"},
        {"teams", {{"teams", texts({"a"})}}, {}, {0}, "teams=[\"a\"]"},
        {"rounds",
         {{"phases", texts({})}, {"durations", numbers({})}},
         {{S + "rounds.settings.phases", "needs 1 to 8 phase names; using [\"playing\"]"},
          {S + "rounds.settings.durations", "needs at least one duration; using [180]"}},
         {1, 2},
         "phases=[\"playing\"] durations=[180]"},
        {"rounds",
         {{"phases", texts({"a", "b"})}, {"durations", numbers({1, 2, 3})}},
         {{S + "rounds.settings.durations",
           "3 durations for 2 phases; the extra ones are ignored"}},
         {1, 2},
         "phases=[\"a\", \"b\"] durations=[1, 2, 3]"},
        {"rounds",
         {{"phases", texts({"a", "b"})}, {"durations", numbers({1})}},
         {},
         {2},
         "durations=[1]"},
        {"progression",
         {{"curve", DataValue(std::string("table"))}},
         {{S + "progression.settings.table",
           "curve = \"table\" needs XP values in `table`; using the quadratic curve"}},
         {1},
         "curve=\"quadratic\""},
        {"progression",
         {{"curve", DataValue(std::string("table"))}, {"table", numbers({10, 20})}},
         {},
         {1},
         "curve=\"table\""},
        {"progression",
         {{"stats", texts({"str", "Str", "str", ""})}},
         {{S + "progression.settings.stats",
           "dropped stat Str(\"Str\"): names are [a-z0-9_]{1,32}, once each"},
          {S + "progression.settings.stats",
           "dropped stat Str(\"str\"): names are [a-z0-9_]{1,32}, once each"},
          {S + "progression.settings.stats",
           "dropped stat Str(\"\"): names are [a-z0-9_]{1,32}, once each"}},
         {4},
         "stats=[\"str\"]"},
        // Names are judged as written: 33 bytes are dropped, never cut to 32 and kept.
        {"progression",
         {{"stats", texts({std::string(32, 'a').c_str(), std::string(33, 'b').c_str()})}},
         {{S + "progression.settings.stats", "dropped stat Str(\"" + std::string(33, 'b') +
                                                 "\"): names are [a-z0-9_]{1,32}, once each"}},
         {4},
         "stats=[\"" + std::string(32, 'a') + "\"]"},
        {"progression",
         {{"stats",
           DataValue(DataList{DataValue(5.0), DataValue(std::string("ok")), DataValue(2.5)})}},
         {{S + "progression.settings.stats",
           "dropped stat Int(5): names are [a-z0-9_]{1,32}, once each"},
          {S + "progression.settings.stats",
           "dropped stat Float(2.5): names are [a-z0-9_]{1,32}, once each"}},
         {4},
         "stats=[\"ok\"]"},
        {"progression",
         {{"unlocks", texts({"a", "B!", "c"})}, {"unlock_levels", numbers({1, 2, 3})}},
         {{S + "progression.settings.unlocks", "dropped an unlock whose id isn't [a-z0-9_]{1,32}"}},
         {6, 7},
         "unlocks=[\"a\", \"c\"] unlock_levels=[1, 3]"},
        {"progression",
         {{"unlocks", texts({"a", "b", "C"})}, {"unlock_levels", numbers({1, 2})}},
         {{S + "progression.settings.unlock_levels",
           "unlocks has 3 ids and unlock_levels 2 levels; using the first 2 of each"}},
         {6, 7},
         "unlocks=[\"a\", \"b\"] unlock_levels=[1, 2]"},
    };
    for (const Case& c : cases) {
        std::vector<BlockPin> pins{BlockPin{c.block, DataValue(c.settings), 1}};
        if (std::string_view(c.block) == "progression")
            pins.push_back(BlockPin{"save", DataValue(DataMap{}), 1});
        auto r = check_block_settings(pins, {}, {});
        ASSERT_TRUE(r) << c.block << ": " << r.error().front().path << " "
                       << r.error().front().message;
        EXPECT_EQ(r->warnings, c.warnings) << c.block;
        for (const BlockConfig& config : r->configs) {
            if (config.descriptor.name == c.block) {
                EXPECT_EQ(settings_text(config, c.shown), c.values);
            }
        }
    }
}

TEST(SettingsRulesTest, WeatherChancesByName) {
    DataMap chances{{"rain", DataValue(20.0)}};
    std::vector<BlockPin> pins{
        BlockPin{"lighting", DataValue(DataMap{{"weather_chances", DataValue(chances)}}), 1}};
    auto r = check_block_settings(pins, {}, {});
    ASSERT_TRUE(r);
    for (const BlockConfig& config : r->configs) {
        if (config.descriptor.name == "lighting") {
            EXPECT_EQ(settings_text(config, {13}), "weather_chances=[0, 20, 0, 0, 0, 0]");
        }
    }
    chances.push_back({"hail", DataValue(1.0)});
    pins[0].settings = DataValue(DataMap{{"weather_chances", DataValue(chances)}, {"zzz", 1.0}});
    auto refused = check_block_settings(pins, {}, {});
    ASSERT_FALSE(refused);
    // The unknown weather stops the block's settings: its unknown key is not reported too.
    EXPECT_EQ(refused.error(),
              (Issues{{"tovlen.toml: blocks.lighting.settings.weather_chances.hail",
                       "unknown weather \"hail\"; one of clear, rain, snow, fog, storm, wind"}}));
}

TEST(SettingsRulesTest, CameraBoundsAsMinAndMax) {
    auto bounds_of = [](DataMap bounds) {
        std::vector<BlockPin> pins{
            BlockPin{"camera", DataValue(DataMap{{"bounds", DataValue(std::move(bounds))}}), 1}};
        return check_block_settings(pins, {}, {});
    };
    DataValue low(DataList{DataValue(-1.0), DataValue(0.0), DataValue(-1.0)});
    DataValue high(DataList{DataValue(1.0), DataValue(2.0), DataValue(1.0)});
    auto r = bounds_of(DataMap{{"max", high}, {"min", low}});
    ASSERT_TRUE(r) << r.error().front().path << " " << r.error().front().message;
    // Without `max` the table goes to the fitting as written, which refuses it.
    EXPECT_FALSE(bounds_of(DataMap{{"min", low}}));
}

TEST(SettingsRulesTest, AvatarCharacterTableSpreads) {
    using dravo::package::DataEntry;
    auto keys = [](const DataMap& map) {
        std::string out;
        for (const DataEntry& entry : map) {
            const std::string* text = entry.value.as_string();
            const double* number = entry.value.as_number();
            out += entry.key + "=" +
                   (text     ? "\"" + *text + "\""
                    : number ? std::to_string(int(*number))
                             : "?") +
                   " ";
        }
        return out;
    };
    DataMap settings{{"character_ppu", DataValue(16.0)},
                     {"character", DataValue(DataMap{{"image", DataValue(std::string("h.png"))},
                                                     {"ppu", DataValue(32.0)}})},
                     {"mode", DataValue(std::string("on"))}};
    Issues problems;
    avatar_settings_rewrite(settings, "S", problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(keys(settings), "mode=\"on\" character=\"h.png\" character_ppu=32 ");

    DataMap flat{{"character", DataValue(std::string("h.png"))}};
    avatar_settings_rewrite(flat, "S", problems);
    EXPECT_EQ(keys(flat), "character=\"h.png\" ");

    // Through the whole check: the spread keys are the avatar block's own settings.
    std::vector<BlockPin> pins{BlockPin{
        "avatar",
        DataValue(DataMap{
            {"character", DataValue(DataMap{
                              {"image", DataValue(std::string("h.png"))},
                              {"frame", DataValue(DataList{DataValue(32.0), DataValue(32.0)})}})}}),
        1}};
    auto r = check_block_settings(pins, {}, {});
    ASSERT_TRUE(r) << r.error().front().to_string();
    for (const BlockConfig& config : r->configs) {
        if (config.descriptor.name == "avatar") {
            EXPECT_EQ(settings_text(config, {1, 2}),
                      "character=\"h.png\" character_frame=[32, 32]");
        }
    }
}

TEST(SettingsRulesTest, PlainIds) {
    for (const char* yes : {"a", "abc_09", "________________________________"}) {
        EXPECT_TRUE(is_plain_id(yes)) << yes;
    }
    for (const char* no : {"", "A", "a-b", "a b", "é", "_________________________________"}) {
        EXPECT_FALSE(is_plain_id(no)) << no;
    }
}

}  // namespace
}  // namespace morva::blocks
