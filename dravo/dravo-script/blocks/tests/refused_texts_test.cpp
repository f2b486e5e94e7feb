// A refusal that shows a script's text reads only what it shows: a block call's enum parameter,
// a component's enum field, a shop item's rarity and a member name of a value refused with a
// 16 MiB text read as much of it as a name could hold and show its first 64 characters, so 40
// such refusals, under pcall, fit in a budget of 100 ms on either clock, for plain letters and
// for bytes that are not UTF-8 (decoding or quoting the text whole, as reading it once, would
// spend the budget many times over).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/tests/host_fixture.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/players/joins.h"

namespace dravo::script {
namespace {

ScriptHostConfig clock_config(bool deterministic) {
    ScriptHostConfig config;
    config.deterministic = deterministic;
    config.cpu_budget_ms = 100.0f;
    return config;
}

struct RefusedTexts : testing::HostFixture {
    explicit RefusedTexts(bool deterministic) : HostFixture(clock_config(deterministic)) {
        world = morva::blocks::testing::manifest_world("[blocks.lighting]\nversion = \"1\"\n");
        sync();
        morva::world::join_player_entity(world, "ann");
        morva::world::run_block_systems(world, 0);
    }
};

TEST(RefusedTexts, ARefusalReadsOnlyWhatItShows) {
    struct Case {
        const char* call;     ///< the arguments of a pcall, `huge` the text
        const char* refusal;  ///< what the refusal holds before the text it shows
    };
    const Case cases[] = {
        {"Lighting.setWeather, huge", "expected \"clear\" | \"rain\""},
        {"World.set, p, 'Mood', 'level', huge", "expected \"low\" | \"high\", got \""},
        {"Ui.open, p, {kind = 'shop', items = {{id = 'a', rarity = huge}}}", "rarity \""},
        {"function() return Vector3.new(1, 2, 3)[huge] end", " is not a valid member of Vector3"},
        {"function() return Color.new(1, 0, 0)[huge] end", " is not a valid member of Color"},
        {"function() return p[huge] end", "has no field "},
    };
    for (bool deterministic : {true, false}) {
        for (const char* letter : {"x", "\\xff"}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.call) + " of " + letter +
                             (deterministic ? "" : " on the thread's clock"));
                RefusedTexts f(deterministic);
                const std::string shown = std::string(letter) == "x" ? "x" : "\\u{fffd}";
                const std::string source = std::string(R"(
                    local Lighting = require("@blocks/lighting")
                    local p = Players.all()[1]
                    World.component("Mood", {level = World.enum("low", {"low", "high"})})
                    World.add(p, "Mood", {})
                    local n, huge = 0, nil
                    local shown = string.rep(")") + shown + R"(", 64)
                    task.delay(0, function() huge = string.rep(")" + letter + R"(", 2 ^ 24) end)
                    task.delay(0.1, function()
                        for i = 1, 40 do
                            local ok, e = pcall()" + c.call + R"()
                            e = tostring(e)
                            if ok or #e > 400 or not string.find(e, [==[)" + c.refusal +
                                                       R"(]==], 1, true)
                                or not string.find(e, shown, 1, true) then
                                log(string.sub(e, 1, 300))
                                break
                            end
                            n += 1
                        end
                    end)
                    task.delay(0.2, function() log("ran " .. n) end)
                )";
                auto errors = load_scripts(
                    f.host,
                    std::vector<package::Script>{{package::Side::Server, "main", source}},
                    f.world);
                ASSERT_FALSE(errors && !errors->empty()) << (*errors)[0].message;
                f.step(10);
                const std::vector<ScriptError> stopped = f.take_errors();
                EXPECT_TRUE(stopped.empty()) << stopped[0].message;
                EXPECT_EQ(f.take_log(), std::vector<std::string>{"main: ran 40"});
            }
        }
    }
}

}  // namespace
}  // namespace dravo::script
