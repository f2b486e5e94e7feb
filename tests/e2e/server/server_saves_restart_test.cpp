// A player's saved value outlives the server: the game server of `dev` (its preset, with a save
// folder, in this process) is joined over a real WebSocket, stopped with Ctrl+C (or SIGTERM or
// SIGHUP), started again on the same folder and joined again, and the save block hands the
// player back what it kept; the world keys come back the same way, and so does a saved puzzle
// node.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dravo/dravo-server/session/local_server.h"
#include "morva/morva-blocks/host/save_format.h"
#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using dravo::server::LocalServer;

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The "Visits" remote event's count among the next messages, or -1 when none came in time.
double visits_sent(e2e::GameClient& client) {
    for (int reads = 0; reads < 500; ++reads) {
        auto message = client.next(10s);
        if (!message) return -1;
        const auto* remote = std::get_if<dravo::net::server_msg::Remote>(&message->kind);
        if (!remote || remote->name != "Visits" || remote->values.empty()) continue;
        if (const double* count = remote->values[0].as_float()) return *count;
        if (const auto* count = remote->values[0].as_int()) return static_cast<double>(*count);
    }
    return -1;
}

// Starts the dev preset on the folder with its save folder, joins "Ann" and gives the visits
// the server sent her, then stops the server with `stop` (Ctrl+C unless given), after she has
// left or, with `stays`, while she plays.
double one_run(const fs::path& game, const fs::path& saves, int stop = SIGINT, bool stays = false) {
    auto options = dravo::server::dev_server_options(game);
    options.watch = false;
    options.save_folder = saves;
    auto server = dravo::server::start_local_server(options);
    EXPECT_TRUE(server) << server.error().to_string();
    if (!server) return -1;
    const std::string url = "ws://127.0.0.1:" + std::to_string(server->ready.ws_addr.port);
    double visits = -1;
    auto client = e2e::GameClient::connect(url);
    EXPECT_TRUE(client) << client.error();
    if (client) {
        auto joined = (*client)->join("Ann", 30s);
        EXPECT_TRUE(joined) << joined.error();
        if (joined) visits = visits_sent(**client);
        if (!stays) client->reset();
    }
    std::raise(stop);
    for (int i = 0; i < 100 && !server->ended.finished(); ++i) server->ended.take_for(100ms);
    EXPECT_TRUE(server->ended.finished());
    dravo::server::join_ended_server(*server);
    return visits;
}

// A blank game with the save block whose script counts each player's visits (sent to the
// player as "Visits") and the server's starts in a world key; empty when `init` failed.
fs::path visits_game(const e2e::TempDir& home) {
    const fs::path game = home.path() / "game";
    if (e2e::run_cli({"init", game.string(), "--starter", "blank"}).status != 0) return {};
    std::ofstream(game / "tovlen.toml", std::ios::app) << "\n[blocks.save]\nversion = \"1\"\n";
    fs::create_directories(game / "server");
    std::ofstream(game / "server" / "visits.luau")
        << "local Save = require(\"@blocks/save\")\n"
           "Remote.event(\"Visits\", { count = 0 })\n"
           // The world save is restored after the scripts load: the first tick reads it.
           "task.delay(0, function()\n"
           "    Save.setWorldNumber(\"starts\", (Save.worldNumber(\"starts\") or 0) + 1)\n"
           "end)\n"
           "Save.onLoaded(function(player: Entity)\n"
           "    local visits = (Save.number(player, \"visits\") or 0) + 1\n"
           "    Save.setNumber(player, \"visits\", visits)\n"
           "    Remote.sendTo(player, \"Visits\", { count = visits })\n"
           "end)\n";
    return game;
}

TEST(ServerSavesRestart, APlayersSavedValueOutlivesTheServer) {
    e2e::TempDir home;
    const fs::path game = visits_game(home);
    ASSERT_FALSE(game.empty());
    const fs::path saves = home.path() / "saves";

    EXPECT_EQ(one_run(game, saves), 1);
    auto first = morva::saves::parse_player_save(read_text(saves / "players" / "Ann.json"));
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(first->save.keys,
              (morva::saves::SavedKeys{{"visits", morva::schema::Value::number(1)}}));

    EXPECT_EQ(one_run(game, saves), 2);
    auto second = morva::saves::parse_player_save(read_text(saves / "players" / "Ann.json"));
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(second->save.keys,
              (morva::saves::SavedKeys{{"visits", morva::schema::Value::number(2)}}));
    auto world = morva::saves::parse_world_save(read_text(saves / "world.json"));
    ASSERT_TRUE(world) << world.error();
    EXPECT_EQ(world->keys, (morva::saves::SavedKeys{{"starts", morva::schema::Value::number(2)}}));
}

// A service manager's stop and a closed terminal make the final saves as Ctrl+C does: the
// saves of a player still in the game and the world's.
TEST(ServerSavesRestart, EveryStopSignalMakesTheFinalSaves) {
    e2e::TempDir home;
    const fs::path game = visits_game(home);
    ASSERT_FALSE(game.empty());
    const fs::path saves = home.path() / "saves";
    int run = 0;
    for (const int stop : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(stop);
        ++run;
        EXPECT_EQ(one_run(game, saves, stop, true), run);
        auto player = morva::saves::parse_player_save(read_text(saves / "players" / "Ann.json"));
        ASSERT_TRUE(player) << player.error();
        EXPECT_EQ(player->save.keys,
                  (morva::saves::SavedKeys{{"visits", morva::schema::Value::number(run)}}));
        auto world = morva::saves::parse_world_save(read_text(saves / "world.json"));
        ASSERT_TRUE(world) << world.error();
        EXPECT_EQ(world->keys,
                  (morva::saves::SavedKeys{{"starts", morva::schema::Value::number(run)}}));
    }
}

// A saved gate solved in one run comes back solved in the next, though the lever that solved it
// starts off there: its flag is a world key of the save block.
TEST(ServerSavesRestart, ASavedPuzzleNodeComesBackSolved) {
    e2e::TempDir home;
    const fs::path game = home.path() / "game";
    ASSERT_EQ(e2e::run_cli({"init", game.string(), "--starter", "blank"}).status, 0);
    std::ofstream(game / "tovlen.toml", std::ios::app)
        << "\n[blocks.save]\nversion = \"1\"\n[blocks.puzzles]\nversion = \"1\"\n";
    auto scene = [&](bool lever_on) {
        std::ofstream(game / "scene.json") << R"({"entities": [
 {"id": "floor", "components": {"Transform": {"position": [0, -0.5, 0]}, "Part": {"size": [40, 1, 40]}}},
 {"id": "lever", "components": {"Transform": {"position": [0, 1, -4]}, "Part": {"size": [1, 1, 1]}, "Lever": {"id": "l", "on": )"
                                           << (lever_on ? "true" : "false") << R"(}}},
 {"id": "goal", "components": {"Gate": {"id": "goal", "op": "or", "inputs": ["l"], "saved": true}}}
]})";
    };
    fs::create_directories(game / "server");
    // The count the test reads is 1 while the gate is on.
    std::ofstream(game / "server" / "goal.luau")
        << "local Save = require(\"@blocks/save\")\n"
           "local Puzzles = require(\"@blocks/puzzles\")\n"
           "Remote.event(\"Visits\", { count = 0 })\n"
           "Save.onLoaded(function(player: Entity)\n"
           "    Remote.sendTo(player, \"Visits\", { count = if Puzzles.state(\"goal\") then 1 else "
           "0 })\n"
           "end)\n";
    const fs::path saves = home.path() / "saves";
    scene(true);
    EXPECT_EQ(one_run(game, saves), 1);
    auto world = morva::saves::parse_world_save(read_text(saves / "world.json"));
    ASSERT_TRUE(world) << world.error();
    EXPECT_EQ(world->keys.size(), 1u);
    scene(false);
    EXPECT_EQ(one_run(game, saves), 1);
    // Without the save the same scene starts with the gate off.
    fs::remove_all(saves);
    EXPECT_EQ(one_run(game, saves), 0);
}

}  // namespace
