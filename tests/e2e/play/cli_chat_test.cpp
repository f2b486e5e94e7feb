// `tovlen-cli test` on a game that pins the chat block and delivers chat through @std/chat:
// its server script posts system lines and logs the argument errors of the block's calls; the
// Luau test waits for those lines with `test.expectEvent`.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;

// Each call under test goes through `attempt`, whose `pcall` turns an error into a log line; a
// bare error would end the task before the later lines. The label leads the line because the Luau
// test searches for it. "posted" is logged last, so finding it shows that every step before it
// came back.
const char* server_script = R"(require("@std/chat")
local Chat = require("@blocks/chat")
local function attempt(label, fn, ...)
    local ok, err = pcall(fn, ...)
    log(`{label} {if ok then "ok" else tostring(err)}`)
end
task.spawn(function()
    task.wait(0.2)
    Chat.post("   the round begins   ")
    Chat.post("     ")
    Chat.post(string.rep("x", 150))
    attempt("say without arguments", Chat.say)
    attempt("mute of a text", Chat.mute, "nobody", true)
    local stone = World.spawn({})
    attempt("say by a stone", Chat.say, stone, "hi")
    log("posted")
end)
)";

// `expectEvent` returns the matching line, which the further checks read. Of the 150 x's posted, a
// run of 120 must be there and a run of 121 must not, so the text is cut at exactly 120.
const char* test_script = R"(-- Every line the server logged since it started counts (mark 0).
assert(test.expectEvent("the round begins", 10, 0))
local long = test.expectEvent("xxxxxxxxxx", 5, 0)
assert(long:find(string.rep("x", 120), 1, true) and not long:find(string.rep("x", 121), 1, true), long)
local none = test.expectEvent("say without arguments", 5, 0)
assert(none:find("argument 0: expected a player entity", 1, true), none)
local text = test.expectEvent("mute of a text", 5, 0)
assert(text:find("argument 0: expected a player entity", 1, true), text)
local stone = test.expectEvent("say by a stone", 5, 0)
assert(stone:find("is not a player", 1, true), stone)
assert(test.expectEvent("posted", 5, 0))
)";

TEST(CliChat, PostsAndArgumentErrorsReachTheTest) {
    e2e::TempDir home;
    const fs::path dir = home.path() / "talk";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    fs::create_directories(dir / "server");
    std::ofstream(dir / "server" / "talk.luau") << server_script;
    // Drops the starter's own test if there is one; `fs::remove` just returns false when the file
    // is absent.
    fs::remove(dir / "tests" / "start.luau");
    std::ofstream(dir / "tests" / "chat.luau") << test_script;
    const auto run = e2e::run_cli({"test", dir.string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The file name is checked besides the status, so a run that never picked up chat.luau can't
    // pass.
    EXPECT_NE(run.out.find("PASS chat.luau"), std::string::npos) << run.out << run.err;
}

}  // namespace
