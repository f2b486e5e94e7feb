// The engine's crafting menu of the largest table the block takes (200 recipes of 8 inputs)
// through the real binary under `dev --headless`: eight real players joined over WebSockets on
// 127.0.0.1, the machine loaded beside the server, have their menus opened in one handler (one
// tick), the first open since the server started among them, and again two rounds after. Every
// player gets every menu whole, and the server logs no script error, no budget error and no
// pause of the module. The budget is 5 ms of the thread's CPU time, which the server's release
// build is held to: an unoptimised or sanitised build reads the first table several times more
// slowly, so there the test is skipped.
//
// Then a game's own server script at the menus' and the quest log's limits, with two players
// joined: it builds the largest crafting menu itself and opens it for the first player with
// `Ui.open` ten times, a tick apart, the table kept, made anew and frozen all the way down; then it
// starts and completes quests, forty calls in one handler, over a log of 230 quests. Every menu
// reaches the player whole, the second player's world keeps coming, and the server logs no
// script error and no budget error.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/support/dev_server.h"
#include "tests/e2e/support/play_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
namespace ui = dravo::net::ui;
using dravo::net::ClientMessage;

// The blocks and the largest table: every input its own item, one or two of it.
std::string largest_table() {
    std::string text =
        "\n[blocks.inventory]\nversion = \"1\"\n[blocks.crafting]\nversion = \"1\"\n";
    const auto thing = [](int k) { return "thing" + std::to_string(k % 12 + 1); };
    for (int k = 1; k <= 200; ++k) {
        text += "[[recipes]]\nid = \"r" + std::to_string(k) + "\"\ninputs = [";
        for (int j = 0; j < 8; ++j) {
            text += (j > 0 ? ", \"" : "\"") + thing(k + j) + ":" + std::to_string(j % 2 + 1) + "\"";
        }
        text += "]\noutput = \"" + thing(k + 3) + "\"\n";
    }
    return text;
}

// Once every player has said it is ready, one handler opens the crafting menu of each.
const char* open_script = R"(local Crafting = require("@blocks/crafting")
Remote.event("Ready", {})
local ready, round = 0, 0
Remote.on("Ready", function()
    ready += 1
    if ready % 8 ~= 0 then
        return
    end
    round += 1
    local opened = 0
    for _, player in Players.all() do
        if Crafting.open(player) then
            opened += 1
        end
    end
    log(`round {round} opened {opened}`)
end)
)";

// The quests: 240 of one step each, the first 230 started at the join by themselves, the other
// ten started and completed by the script, again and again.
std::string quest_table() {
    std::string text =
        "\n[blocks.save]\nversion = \"1\"\n[blocks.quests]\nversion = \"1\"\n"
        "[blocks.quests.settings]\nui = false\n";
    for (int k = 1; k <= 240; ++k) {
        const std::string id = "q" + std::to_string(k);
        text += "[[quests]]\nid = \"" + id + "\"\nrepeat = \"always\"\n";
        if (k > 230) text += "auto_start = false\n";
        text += "[[quest_steps]]\nquest = \"" + id + "\"\ncounter = \"things\"\ngoal = 5\n";
    }
    return text;
}

// Once both players have said they are ready: the menu opened ten times, one a tick, in three
// forms, then forty quest calls in one handler.
const char* own_script = R"(local Quests = require("@blocks/quests")
Remote.event("Ready", {})
local function make()
    local recipes = {}
    for r = 1, 200 do
        local ingredients = {}
        for j = 1, 8 do
            ingredients[j] = { item = "thing" .. ((r + j) % 12 + 1), count = j % 2 + 1 }
        end
        recipes[r] = { id = "r" .. r, output = { item = "thing" .. ((r + 3) % 12 + 1) },
                       ingredients = ingredients }
    end
    return { kind = "crafting", title = "Workbench", recipes = recipes }
end
local function deep(t)
    for _, v in t do
        if type(v) == "table" then deep(v) end
    end
    return table.freeze(t)
end
local kept, frozen = make(), deep(make())
local ready = 0
Remote.on("Ready", function()
    ready += 1
    if ready < 2 then
        return
    end
    local first = Players.all()[1]
    local open = nil
    for n = 1, 10 do
        task.wait()
        if open then Ui.close(first, open) end
        local menu = if n <= 4 then kept elseif n <= 7 then make() else frozen
        open = Ui.open(first, menu)
        log(`open {n}`)
    end
    task.wait()
    local done = 0
    for k = 1, 20 do
        local id = "q" .. (230 + (k - 1) % 10 + 1)
        if Quests.start(first, id) then done += 1 end
        if Quests.complete(first, id) then done += 1 end
    end
    log(`quest calls {done}`)
end)
)";

// How many whole crafting menus of the largest table `p` has been sent.
std::size_t menus_of(const e2e::PlayClient& p) {
    return static_cast<std::size_t>(
        std::count_if(p.ui.begin(), p.ui.end(), [](const dravo::net::UiMessageDto& message) {
            const auto* open = std::get_if<ui::kind::Open>(&message);
            const auto* body =
                open ? std::get_if<ui::menu_body::Crafting>(&open->menu.body) : nullptr;
            return body && body->recipes.size() == 200 &&
                   std::all_of(body->recipes.begin(), body->recipes.end(),
                               [](const ui::Recipe& r) { return r.ingredients.size() == 8; });
        }));
}

// Busy threads on half the machine's cores, for as long as it lives.
class Load {
  public:
    Load() {
        const unsigned n = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 8u);
        for (unsigned i = 0; i < n; ++i) {
            threads_.emplace_back([this] {
                volatile std::uint64_t x = 1;
                while (!stop_.load(std::memory_order_relaxed)) x = x * 6364136223846793005u + 1;
            });
        }
    }
    ~Load() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }

  private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
constexpr bool k_release_build = false;
#else
constexpr bool k_release_build = true;
#endif

TEST(CliCraftingMenu, EightPlayersOpenTheLargestTableInOneTickUnderLoad) {
    if (!k_release_build) GTEST_SKIP() << "the CPU budget holds for the release build";
    e2e::TempDir home;
    const fs::path dir = home.path() / "forge";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    std::ofstream(dir / "tovlen.toml", std::ios::app) << largest_table();
    fs::create_directories(dir / "server");
    std::ofstream(dir / "server" / "open.luau") << open_script;
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;

    std::vector<e2e::PlayClient> players(8);
    for (std::size_t i = 0; i < players.size(); ++i) {
        players[i].dev = &dev;
        ASSERT_TRUE(players[i].join(url, "p" + std::to_string(i + 1))) << players[i].failure;
        // The first keeps the others read while it idles.
        if (i > 0) players[0].company.push_back(&players[i]);
    }
    e2e::PlayClient& first = players[0];
    ASSERT_TRUE(first.idle_for(10)) << first.failure;

    const Load load;
    for (std::size_t round = 1; round <= 3; ++round) {
        for (auto& p : players) {
            ASSERT_TRUE(p.client->send({ClientMessage::Remote{"Ready", {}}})) << round;
        }
        const std::string logged = "round " + std::to_string(round) + " opened 8";
        ASSERT_TRUE(first.idle_until(
            [&] {
                return std::all_of(players.begin(), players.end(),
                                   [&](const e2e::PlayClient& p) { return menus_of(p) >= round; });
            },
            600, "menu for every player in round " + std::to_string(round)))
            << first.failure << dev.out << dev.err;
        EXPECT_TRUE(dev.wait_for_out(logged)) << dev.out << dev.err;
    }
    for (const auto& p : players) EXPECT_EQ(menus_of(p), 3u);
    const std::string logs = dev.out + dev.err;
    EXPECT_EQ(logs.find("script error"), std::string::npos) << logs;
    EXPECT_EQ(logs.find("budget"), std::string::npos) << logs;
    EXPECT_EQ(logs.find("paused"), std::string::npos) << logs;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
}

TEST(CliCraftingMenuOwnScript, TheLargestMenuAndALongQuestLogStayInsideTheBudget) {
    if (!k_release_build) GTEST_SKIP() << "the CPU budget holds for the release build";
    e2e::TempDir home;
    const fs::path dir = home.path() / "workshop";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    std::ofstream(dir / "tovlen.toml", std::ios::app) << quest_table();
    fs::create_directories(dir / "server");
    std::ofstream(dir / "server" / "menus.luau") << own_script;
    e2e::Running dev({"dev", "--headless", dir.string()});
    const std::string url = e2e::server_url(dev);
    ASSERT_FALSE(url.empty()) << dev.out << dev.err;

    std::vector<e2e::PlayClient> players(2);
    for (std::size_t i = 0; i < players.size(); ++i) {
        players[i].dev = &dev;
        ASSERT_TRUE(players[i].join(url, "p" + std::to_string(i + 1))) << players[i].failure;
    }
    // The first keeps the second read while it idles: the second watches the same room.
    players[0].company.push_back(&players[1]);
    e2e::PlayClient& first = players[0];
    ASSERT_TRUE(first.idle_for(10)) << first.failure;

    const Load load;
    for (auto& p : players) ASSERT_TRUE(p.client->send({ClientMessage::Remote{"Ready", {}}}));
    ASSERT_TRUE(first.idle_until([&] { return menus_of(first) >= 10; }, 900, "ten crafting menus"))
        << first.failure << dev.out << dev.err;
    EXPECT_TRUE(dev.wait_for_out("open 10")) << dev.out << dev.err;
    EXPECT_TRUE(dev.wait_for_out("quest calls 40")) << dev.out << dev.err;
    EXPECT_EQ(menus_of(first), 10u);
    const std::string logs = dev.out + dev.err;
    EXPECT_EQ(logs.find("script error"), std::string::npos) << logs;
    EXPECT_EQ(logs.find("budget"), std::string::npos) << logs;
    EXPECT_EQ(logs.find("paused"), std::string::npos) << logs;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
}

}  // namespace
