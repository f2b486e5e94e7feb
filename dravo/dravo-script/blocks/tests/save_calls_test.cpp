// The save block's sixteen calls and its Loaded event as server scripts reach them through
// `@blocks/save`, over a world with the real block.

#include <gtest/gtest.h>

#include "dravo/dravo-script/host/step.h"
#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/tests/host_fixture.h"
#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/live/tests/save_world.h"

namespace dravo::script {
namespace {

struct SaveScripts : testing::HostFixture {
    morva::world::ScriptId ann = 0, bo = 0;
    SaveScripts() {
        world = morva::blocks::testing::save_world(morva::blocks::testing::save_section());
        ann = morva::blocks::testing::join(world, "Ann");
        bo = morva::blocks::testing::join(world, "Bo");
        morva::blocks::load_as_new_player(world, ann);
        morva::blocks::set_save_pending(world, bo, true);
        sync();
    }

    std::vector<std::string> run(const std::string& source) {
        auto errors = load_scripts(
            host, std::vector<package::Script>{{package::Side::Server, "main", source}}, world);
        std::vector<std::string> lines = take_log();
        if (errors) {
            for (const auto& error : *errors) lines.push_back("error: " + error.message);
        }
        return lines;
    }

    std::vector<std::string> step() {
        ++world.tick;
        std::vector<morva::blocks::BlockEvent> events = std::exchange(world.events, {});
        StepOutput out = step_scripts(host, world, events, {});
        std::vector<std::string> lines = std::move(out.log_lines);
        for (const auto& error : out.errors) lines.push_back("error: " + error.message);
        return lines;
    }
};

TEST(SaveScriptCalls, TheSixteenCallsAndLoaded) {
    SaveScripts f;
    std::exchange(f.world.events, {});
    EXPECT_EQ(f.run(R"(
        local Save = require("@blocks/save")
        local ann, bo = Players.all()[1], Players.all()[2]
        log(Save.isLoaded(ann), Save.isLoaded(bo), Save.awaySeconds(ann))
        log(Save.number(ann, "visits"), Save.setNumber(ann, "visits", 3), Save.number(ann, "visits"))
        log(Save.setNumber(bo, "visits", 3), Save.number(bo, "visits"))  -- still being fetched
        log(Save.setFlag(ann, "seen", true), Save.text(ann, "seen"), Save.flag(ann, "seen"))
        log(Save.setText(ann, "name", "Ann"), Save.text(ann, "name"), Save.clear(ann, "name"),
            Save.text(ann, "name"), Save.clear(ann, "never"), Save.setText(ann, "Name", "x"))
        log(Save.worldNumber("day"), Save.setWorldNumber("day", 4), Save.worldNumber("day"),
            Save.worldText("day"))
        log(Save.setWorldText("motd", "hi"), Save.worldText("motd"), Save.clearWorld("motd"),
            Save.worldText("motd"), Save.clearWorld("Motd"))
        log(Save.setWorldFlag("open", false), Save.worldFlag("open"), Save.worldNumber("open"))
        log(tostring(Save.flag(ann, "unset")), tostring(Save.number(ann, "unset")),
            select("#", Save.text(ann, "unset")), select("#", Save.worldFlag("unset")))
        Save.onLoaded(function(player)
            log("loaded", Players.name(player), Save.isLoaded(player), Save.awaySeconds(player),
                Save.number(player, "coins"))
            local lamp = World.spawn({})
            log(Save.isLoaded(lamp), pcall(Save.flag, lamp, "seen"))
        end)
    )"),
              (std::vector<std::string>{
                  "main: true false 0",
                  "main: nil true 3",
                  "main: false nil",
                  "main: true nil true",
                  "main: true Ann true nil true false",
                  "main: nil true 4 nil",
                  "main: true hi true nil false",
                  "main: true false nil",
                  "main: nil nil 1 1",
              }));
    morva::blocks::PlayerSave save;
    save.keys = {{"coins", morva::schema::Value::integer(12)}};
    ASSERT_TRUE(morva::blocks::apply_player_save(f.world, f.bo, save, 1000, 1060));
    EXPECT_EQ(f.step(), (std::vector<std::string>{"main: loaded Bo true 60 12",
                                                  "main: false false entity 3 is not a player"}));
}

// A save text or key past its limit is refused with the limit and stores nothing; a text of
// exactly 4096 bytes and a key of 64 are kept whole.
TEST(SaveScriptCalls, TextsPastTheirLimitAreRefusedNotCut) {
    SaveScripts f;
    EXPECT_EQ(f.run(R"(
        local Save = require("@blocks/save")
        local ann = Players.all()[1]
        local key = string.rep("k", 64)
        log(Save.setText(ann, "note", string.rep("x", 4096)), #Save.text(ann, "note"))
        for _, size in {4097, 70000} do
            log(pcall(Save.setText, ann, "long", string.rep("x", size)))
        end
        log(Save.text(ann, "long"), pcall(Save.setWorldText, "long", string.rep("x", 4097)))
        log(Save.setFlag(ann, key, true), pcall(Save.setFlag, ann, key .. "k", true))
    )"),
              (std::vector<std::string>{
                  "main: true 4096",
                  "main: false save.setText: argument value: expected a text of at most 4096 "
                  "bytes, got 4097 bytes",
                  "main: false save.setText: argument value: expected a text of at most 4096 "
                  "bytes, got 70000 bytes",
                  "main: nil false save.setWorldText: argument value: expected a text of at most "
                  "4096 bytes, got 4097 bytes",
                  "main: true false save.setFlag: argument key: expected a text of at most 64 "
                  "bytes, got 65 bytes",
              }));
}

}  // namespace
}  // namespace dravo::script
