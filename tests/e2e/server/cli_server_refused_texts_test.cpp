// Refusals of long texts on the real server of `dev --headless`, two players joined: a server
// script that hands 2 MiB texts (plain letters, and bytes that are not UTF-8) to an enum field
// and as a shop item's rarity, each once a tick, is refused each tick within its 5 ms budget,
// with the texts' first characters shown, never the whole: no tick of it meets the budget's
// stop, it goes on refusing, and the other player is sent the world at the room's 30 Hz. An
// endless loop of refusals under `check` is stopped by the budget at once.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/headless.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(CliServerRefusedTexts, ARefusedLongTextCostsItsTickNothingBesideAnotherPlayer) {
    e2e::TempDir home;
    const fs::path dir = e2e::init_starter(home.path(), "blank");
    ASSERT_FALSE(dir.empty());
    // Each of the two calls refused with each text, one refusal a tick (a sanitizer build on a
    // loaded machine spends a few ms on the tick's other work); the longest refusal logged.
    // Making a 2 MiB block's fresh pages, or copying 2 MiB into one, costs a sanitizer build
    // about a millisecond: each text is made in three ticks (its buffer, its bytes, the text),
    // each step far inside a tick's budget, where a refusal that read a whole text (several ms
    // a MiB) goes past it.
    std::ofstream(dir / "server" / "probe.luau")
        << "World.component(\"Mood\", {level = World.enum(\"low\", {\"low\", \"high\"})})\n"
           "local huge, bad = nil, nil\n"
           "task.spawn(function()\n"
           "    local texts = {}\n"
           "    for _, byte in {0x78, 0xff} do\n"
           "        local b = buffer.create(2 ^ 21)\n"
           "        task.wait()\n"
           "        buffer.fill(b, 0, byte)\n"
           "        task.wait()\n"
           "        table.insert(texts, buffer.tostring(b))\n"
           "        task.wait()\n"
           "    end\n"
           "    huge, bad = texts[1], texts[2]\n"
           "end)\n"
           "local calls = {\n"
           "    function(p, text) World.set(p, \"Mood\", \"level\", text) end,\n"
           "    function(p, text)\n"
           "        Ui.open(p, {kind = \"shop\", items = {{id = \"a\", rarity = text}}})\n"
           "    end,\n"
           "}\n"
           "local n, longest = 0, 0\n"
           "task.spawn(function()\n"
           "    while true do\n"
           "        local all = Players.all()\n"
           "        if #all >= 2 and bad then\n"
           "            local p = all[1]\n"
           "            if World.get(p, \"Mood\") == nil then World.add(p, \"Mood\", {}) end\n"
           "            for _, call in calls do\n"
           "                for _, text in {huge, bad} do\n"
           "                    local ok, e = pcall(call, p, text)\n"
           "                    if ok then log(\"accepted\") end\n"
           "                    longest = math.max(longest, #tostring(e))\n"
           "                    task.wait()\n"
           "                end\n"
           "            end\n"
           "            n += 1\n"
           "            if n % 30 == 0 then log(`refused {n}: {longest} bytes`) end\n"
           "        end\n"
           "        task.wait()\n"
           "    end\n"
           "end)\n";
    e2e::Running dev({"dev", "--headless", dir.string()});
    ASSERT_TRUE(dev.wait_for_out("Press Ctrl+C to stop.\n", 120s)) << dev.out << dev.err;
    const std::uint16_t port = e2e::game_port(dev.out);
    ASSERT_NE(port, 0) << dev.out;
    const std::string url = "ws://127.0.0.1:" + std::to_string(port);
    auto first = e2e::GameClient::connect(url);
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE((*first)->join("ann", 30s));
    auto second = e2e::GameClient::connect(url);
    ASSERT_TRUE(second) << second.error();
    ASSERT_TRUE((*second)->join("bob", 30s));
    // The other player's snapshots over three seconds of refusals, each acknowledged with an
    // input as a player's client does: the server's ticks, so a late machine sends the same
    // ones, only later.
    std::set<std::uint32_t> ticks;
    std::uint32_t seq = 0;
    const auto end = Clock::now() + 3s;
    while (Clock::now() < end) {
        auto message = (*second)->poll(5ms);
        ASSERT_TRUE(message) << message.error();
        if (!*message) continue;
        if (auto* snapshot = std::get_if<dravo::net::server_dto::Snapshot>(&(*message)->kind)) {
            ticks.insert(snapshot->update.tick());
            dravo::net::InputState input;
            input.seq = ++seq;
            ASSERT_TRUE((*second)->send(
                {dravo::net::ClientMessage::Input{input, snapshot->update.tick()}}));
        }
    }
    ASSERT_TRUE(dev.wait_for_out("probe: refused 60: ", 30s)) << dev.out << dev.err;
    dev.wait_for_out("", 0s);
    EXPECT_EQ(dev.err.find("cpu budget exceeded"), std::string::npos) << dev.err;
    EXPECT_EQ(dev.out.find("accepted"), std::string::npos) << dev.out;
    // A refusal shows 64 characters of the text: a few hundred bytes at the most.
    const std::size_t at = dev.out.find("probe: refused 60: ");
    EXPECT_LT(std::stoul(dev.out.substr(at + 19)), 400u) << dev.out;
    // 30 Hz for three seconds is 90 ticks; a loaded machine sends them later.
    EXPECT_GE(ticks.size(), 45u) << "ticks seen in 3 s";
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
}

TEST(CliServerRefusedTexts, CheckStopsAnEndlessLoopOfRefusalsAtOnce) {
    e2e::TempDir home;
    const fs::path dir = e2e::init_starter(home.path(), "blank");
    ASSERT_FALSE(dir.empty());
    // The check of the starter as it stands, for the time the check itself takes.
    auto started = Clock::now();
    ASSERT_EQ(e2e::run_cli({"check", dir.string()}).status, 0);
    const auto plain = Clock::now() - started;
    for (const char* letter : {"x", "\\xff"}) {
        SCOPED_TRACE(letter);
        std::ofstream(dir / "server" / "probe.luau")
            << "local huge = string.rep(\"" + std::string(letter) +
                   "\", 2 ^ 20)\n"
                   "while true do pcall(function() return Vector3.new(1, 2, 3)[huge] end) end\n";
        started = Clock::now();
        const auto checked = e2e::run_cli({"check", dir.string()});
        const auto took = Clock::now() - started;
        EXPECT_NE(checked.status, 0) << checked.out << checked.err;
        EXPECT_NE((checked.out + checked.err).find("probe:2: cpu budget exceeded"),
                  std::string::npos)
            << checked.out << checked.err;
        // About a second past the check's own time, with room for a loaded machine.
        EXPECT_LT(took, plain + 10s);
    }
}

}  // namespace
