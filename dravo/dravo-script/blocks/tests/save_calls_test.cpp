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

// Holds two players in opposite states, so one script can compare them: Ann's save is loaded and
// empty, Bo's is still pending. Ann joins first, which makes her `Players.all()[1]` in the scripts
// and Bo `[2]`. A test calls `run` once to load its script, then `step` when queued events should
// reach the handlers that script registered.
struct SaveScripts : testing::HostFixture {
    morva::world::ScriptId ann = 0, bo = 0;
    SaveScripts() {
        world = morva::blocks::testing::save_world(morva::blocks::testing::save_section());
        ann = morva::blocks::testing::join(world, "Ann");
        bo = morva::blocks::testing::join(world, "Bo");
        // Ann counts as loaded with nothing stored: `isLoaded` is true, `awaySeconds` is 0 and an
        // unset key reads as nil.
        morva::blocks::load_as_new_player(world, ann);
        // While this is set, Bo's `isLoaded` is false, writes for him answer false and reads find
        // nil.
        morva::blocks::set_save_pending(world, bo, true);
        sync();
    }

    // Load errors are added to the returned lines after the log, so a test's one comparison covers
    // both: an unexpected error shows up as an extra "error: " line.
    std::vector<std::string> run(const std::string& source) {
        auto errors = load_scripts(
            host, std::vector<package::Script>{{package::Side::Server, "main", source}}, world);
        std::vector<std::string> lines = take_log();
        if (errors) {
            for (const auto& error : *errors) lines.push_back("error: " + error.message);
        }
        return lines;
    }

    // Runs one tick with the events the world has queued and no client input. The handlers' log
    // lines come first and their errors last, whatever order they happened in.
    std::vector<std::string> step() {
        ++world.tick;
        // Takes the events out and leaves an empty queue behind, so a later step won't deliver
        // them again and events raised during this step collect separately.
        std::vector<morva::blocks::BlockEvent> events = std::exchange(world.events, {});
        StepOutput out = step_scripts(host, world, events, {});
        std::vector<std::string> lines = std::move(out.log_lines);
        for (const auto& error : out.errors) lines.push_back("error: " + error.message);
        return lines;
    }
};

// Reads are typed: "seen" holds a flag, so `text` finds nil while `flag` finds true, and a world
// flag set to false reads as false, not nil. Clearing a key that was never set still answers true,
// but the capital in "Name" or "Motd" makes a bad key and gives false. The `select("#", ...)`
// counts of 1 show that a miss returns an actual nil and not zero values, which matters to callers
// that pass the result straight on.
TEST(SaveScriptCalls, TheSixteenCallsAndLoaded) {
    SaveScripts f;
    // Drops whatever the fixture's setup queued, so that the step below doesn't hand the script
    // events from before it was loaded.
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
    // Completes Bo's pending load. The last two numbers are times in seconds, and `awaySeconds` is
    // their difference: 1060 - 1000 = 60.
    ASSERT_TRUE(morva::blocks::apply_player_save(f.world, f.bo, save, 1000, 1060));
    // The handler logs only now, because the event waits in the queue until a step delivers it. By
    // then Bo is loaded and his 12 coins can be read. For an entity that isn't a player,
    // `isLoaded` answers false while `flag` raises. The 3 in the message is the spawned lamp's id,
    // so another entity added to the setup could change it.
    EXPECT_EQ(f.step(), (std::vector<std::string>{"main: loaded Bo true 60 12",
                                                  "main: false false entity 3 is not a player"}));
}

// A save key past its limit is a refused write like any other bad key: false, never an error, and
// nothing stored; a read under such a key finds nothing. A text value past its 4096 bytes is cut
// to them and stored, as any argument is fitted to its parameter (the value is stored as it
// arrives). A text of exactly 4096 bytes and a key of 64 are kept whole.
TEST(SaveScriptCalls, KeysPastTheirLimitAreRefusedWithFalseAndTextsCut) {
    // In each logged row the first value comes from pcall and says that the call didn't raise, and
    // the second is the call's own answer. `table.unpack(call, 3)` passes everything after the
    // label and the function. `key` has 64 characters and `long` has 65, one on each side of the
    // limit. The last line reads the cut texts back at 4096 each and shows that a key of exactly
    // 64 is still accepted.
    SaveScripts f;
    EXPECT_EQ(f.run(R"(
        local Save = require("@blocks/save")
        local ann = Players.all()[1]
        local key = string.rep("k", 64)
        local long = key .. "k"
        log(Save.setText(ann, "note", string.rep("x", 4096)), #Save.text(ann, "note"))
        local calls = {
            { "setText 4097", Save.setText, ann, "long", string.rep("x", 4097) },
            { "setText 70000", Save.setText, ann, "long", string.rep("x", 70000) },
            { "setWorldText 4097", Save.setWorldText, "long", string.rep("x", 4097) },
            { "setNumber", Save.setNumber, ann, long, 1 },
            { "setText key", Save.setText, ann, long, "x" },
            { "setFlag", Save.setFlag, ann, long, true },
            { "setWorldNumber", Save.setWorldNumber, long, 1 },
            { "setWorldFlag 100000", Save.setWorldFlag, string.rep("k", 100000), true },
            { "clear", Save.clear, ann, long },
            { "clearWorld", Save.clearWorld, long },
            { "number", Save.number, ann, long },
            { "text", Save.text, ann, long },
            { "worldFlag", Save.worldFlag, long },
        }
        for _, call in calls do
            log(call[1], pcall(call[2], table.unpack(call, 3)))
        end
        log(#Save.text(ann, "long"), #Save.worldText("long"), Save.setFlag(ann, key, true))
    )"),
              (std::vector<std::string>{
                  "main: true 4096",
                  "main: setText 4097 true true",
                  "main: setText 70000 true true",
                  "main: setWorldText 4097 true true",
                  "main: setNumber true false",
                  "main: setText key true false",
                  "main: setFlag true false",
                  "main: setWorldNumber true false",
                  "main: setWorldFlag 100000 true false",
                  "main: clear true false",
                  "main: clearWorld true false",
                  "main: number true nil",
                  "main: text true nil",
                  "main: worldFlag true nil",
                  "main: 4096 4096 true",
              }));
}

}  // namespace
}  // namespace dravo::script
