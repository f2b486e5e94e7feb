// The check tool's script states lie in the tools' own heap lane, which each tool takes for its
// run on whichever thread runs it and gives back after.

#include "dravo/dravo-mcp/check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "lib/luau/runtime/heap_lane.h"

namespace dravo::mcp_tools {
namespace {

namespace fs = std::filesystem;

// A game folder whose server script fails unless its tables lie in lane 1's windows (four lanes
// of 128 windows of 64 GiB from 32 TiB).
struct LaneGame {
    fs::path dir = fs::temp_directory_path() / ("tovlen-tools-lane-" + std::to_string(::getpid()));
    LaneGame() {
        fs::create_directories(dir / "server");
        std::ofstream(dir / "tovlen.toml")
            << "name = \"Lane\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n";
        std::ofstream(dir / "server" / "main.luau")
            << "local at = tonumber(string.match(tostring({}), '0x(%x+)'), 16)\n"
               "local window = math.floor(at / 2^36) - 512\n"
               "if window < 128 or window >= 256 then\n"
               "    error('outside lane 1: ' .. tostring({}))\n"
               "end\n";
    }
    ~LaneGame() { fs::remove_all(dir); }
};

// The lane a tool's work is handed: its number, and whether the thread running the work owns it.
struct Handed {
    int number = -1;
    bool owned = false;
};

Handed handed_on(bool other_thread) {
    Handed handed;
    const auto run = [&] {
        in_tools_lane([&](const luau::HeapLane* lane) {
            if (lane != nullptr) handed = {lane->number(), lane->owned_here()};
        });
    };
    if (other_thread) {
        std::thread(run).join();
    } else {
        run();
    }
    return handed;
}

TEST(ToolsLane, EachToolTakesTheToolsLaneOnItsThreadAndGivesItBack) {
    // The room's lane held meanwhile, as the server's thread holds it, moves nothing.
    luau::HeapLane room = [] {
        auto lane = luau::HeapLane::take(0);
        EXPECT_TRUE(lane) << lane.error().to_string();
        return std::move(lane).value();
    }();
    for (const bool other_thread : {false, true, false}) {
        const Handed handed = handed_on(other_thread);
        EXPECT_EQ(handed.number, k_tools_lane);
        EXPECT_TRUE(handed.owned);
    }
    LaneGame game;
    std::vector<std::string> lines;
    in_tools_lane([&](const luau::HeapLane* lane) { lines = check_package_scripts(game.dir, lane); });
    EXPECT_TRUE(lines.empty()) << lines.front();
    // Without the lane the same check finds the script's tables outside it.
    lines = check_package_scripts(game.dir, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("outside lane 1"), std::string::npos) << lines[0];
    // Held by another thread, the lane is refused and the tool runs without one.
    std::thread holder([] {
        auto lane = luau::HeapLane::take(k_tools_lane);
        EXPECT_TRUE(lane);
        const Handed handed = handed_on(true);
        EXPECT_EQ(handed.number, -1);
    });
    holder.join();
}

}  // namespace
}  // namespace dravo::mcp_tools
