// In process, end to end: the dev server on 127.0.0.1 with three fill bots allowed, as host
// control's {"bots": 3} line allows them, and a test client joined over WebSocket. The bots
// join one by one, walk about the floor and answer the choice the game opens for every player;
// the client sees all of it through its snapshots and the game's broadcasts.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <map>
#include <set>

#include "dravo/dravo-server/session/local_server.h"
#include "dravo/dravo-server/session/options.h"
#include "tests/e2e/support/entity_view.h"
#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Plays a small generated game on a server in this process and watches the bots through the eyes
// of one ordinary client. The client loop sends an input, reads one message and sorts it: "Picked"
// broadcasts fill the set of bot names, snapshots update a view per entity and reveal who has
// moved. It ends once three walkers and three names are known, or when time runs out. The results
// are kept outside the client's scope, so they are checked after the server has been stopped and
// joined.
void write_game(const fs::path& folder) {
    fs::create_directories(folder / "server");
    std::ofstream(folder / "tovlen.toml")
        << "name = \"Bots at play\"\nengine_api = 1\ntick_hz = 20\nmax_players = 8\n"
           "[blocks.bots]\nversion = \"1\"\n[blocks.bots.settings]\nfill_to = 4\n";
    // The heights fit together: a floor 1 thick centred at -0.5 has its top at 0, and a wall 3
    // high centred at 1.5 stands on it.
    std::ofstream(folder / "scene.json") << R"({"entities": [
  {"id": "floor", "components": {"Part": {"size": [60, 1, 60], "body": "static"},
                                 "Transform": {"position": [0, -0.5, 0]}}},
  {"id": "wall", "components": {"Part": {"size": [1, 3, 10], "body": "static"},
                                "Transform": {"position": [6, 1.5, 0]}}},
  {"id": "spawn", "components": {"SpawnPoint": {"team": ""},
                                 "Transform": {"position": [0, 1, 0]}}}
]})";
    // Every player is asked once to pick a side; each pick is told to everybody.
    std::ofstream(folder / "server" / "main.luau")
        << "Remote.event(\"Picked\", { name = \"\", side = \"\" })\n"
           "local asked = {}\n"
           "task.every(1, function()\n"
           "    for _, p in Players.all() do\n"
           "        if not asked[p] then\n"
           "            asked[p] = true\n"
           "            local menu = Ui.open(p, { kind = \"choice\", title = \"Pick a side\",\n"
           "                required = true, cards = { { id = \"red\" }, { id = \"blue\" } } })\n"
           "            menu.onPick:Connect(function(who, id)\n"
           "                Remote.broadcast(\"Picked\", { name = Players.name(who), side = id })\n"
           "                Ui.close(who, menu)\n"
           "            end)\n"
           "        end\n"
           "    end\n"
           "end)\n";
}

TEST(ServerFillBots, AllowedBotsJoinWalkAndAnswerMenusBesideAJoinedPlayer) {
    e2e::TempDir dir;
    write_game(dir.path());
    auto options = dravo::server::dev_server_options(dir.path());
    options.watch = false;
    // Matches the manifest's `fill_to = 4`: one joined player and three bots make four, hence the
    // threes expected below.
    options.fill_bots = 3;
    auto server = dravo::server::start_local_server(options);
    ASSERT_TRUE(server) << server.error().to_string();
    const std::string url = "ws://127.0.0.1:" + std::to_string(server->ready.ws_addr.port);

    std::map<std::uint32_t, e2e::EntityView> seen;
    std::map<std::uint32_t, morva::schema::Vec3> first;
    std::set<std::uint32_t> walked;
    std::set<std::string> picked;
    // Errors inside the loop are stored here and end it with a break, because an ASSERT there
    // would return from the test before the server is stopped and joined.
    std::string failure;
    {
        auto client = e2e::GameClient::connect(url);
        ASSERT_TRUE(client) << client.error();
        auto joined = (*client)->join("Ann", 30s);
        ASSERT_TRUE(joined) << joined.error();
        // The client's own entity is in the snapshots too and must not be counted as a bot.
        const std::uint32_t own = joined->welcome.entity;
        std::uint32_t seq = 0;
        std::optional<std::uint32_t> acked;
        // Three bots join four game seconds apart; each then has time to walk and pick.
        for (const auto end = std::chrono::steady_clock::now() + 60s;
             (walked.size() < 3 || picked.size() < 3) && std::chrono::steady_clock::now() < end;) {
            // Only the sequence number is set, so the client asks for no movement of its own. One
            // input goes out per message read, which ties the sending rate to what the server
            // sends.
            dravo::net::InputState input{.seq = ++seq};
            if (auto sent = (*client)->send({dravo::net::ClientMessage::Input{input, acked}});
                !sent) {
                failure = sent.error();
                break;
            }
            // The time limit is tested only between messages, so this wait can carry the loop up
            // to 5 s beyond it.
            auto message = (*client)->next(5s);
            if (!message) {
                failure = message.error();
                break;
            }
            if (const auto* remote = std::get_if<dravo::net::server_msg::Remote>(&message->kind)) {
                if (remote->name == "Picked" && !remote->values.empty()) {
                    // The broadcast's table arrives as its fields in name order.
                    for (const auto& value : remote->values) {
                        // The table holds both a name and a side; the prefix keeps the bots' names
                        // and drops values such as "red". The set counts a name once, however
                        // often it is told.
                        if (const auto* text = value.as_str(); text && text->starts_with("[BOT]")) {
                            picked.insert(*text);
                        }
                    }
                }
                continue;
            }
            const auto* snapshot = std::get_if<dravo::net::server_dto::Snapshot>(&message->kind);
            if (!snapshot) continue;
            // Sent back with the next input, telling the server the newest snapshot this client
            // holds.
            acked = snapshot->update.tick();
            for (const std::uint32_t id : e2e::touched_ids(snapshot->update)) {
                if (id == own) continue;
                // The view is created at the first touch and kept from then on, so what successive
                // updates say about an entity adds up.
                seen[id].apply(snapshot->update, id);
                const auto at = seen[id].position();
                // An entity may have no known position yet; it gets no starting point until one is
                // known.
                if (!at) continue;
                // `try_emplace` leaves an existing entry alone, so distance is measured from where
                // the entity was first seen, not from the last snapshot. Moving from (0, 0) to
                // (1.5, 1.5) is about 2.12 and counts; moving to (1.5, 0) does not. Height is left
                // out, so a fall or a jump is not taken for walking.
                const auto [it, fresh] = first.try_emplace(id, *at);
                if (!fresh && std::hypot(at->x - it->second.x, at->z - it->second.z) > 2.0f) {
                    walked.insert(id);
                }
            }
        }
    }
    // The client went out of scope with the block above, so it is gone before the server is told
    // to stop.
    std::raise(SIGINT);
    for (int i = 0; i < 100 && !server->ended.finished(); ++i) server->ended.take_for(100ms);
    EXPECT_TRUE(server->ended.finished());
    dravo::server::join_ended_server(*server);

    EXPECT_EQ(failure, "");
    // The floor and wall are static and the client's own entity was skipped, which leaves the
    // three bots as the expected walkers.
    EXPECT_EQ(walked.size(), 3u) << "entities that walked more than 2 m";
    EXPECT_EQ(picked.size(), 3u) << "bots whose pick the game told";
}

}  // namespace
