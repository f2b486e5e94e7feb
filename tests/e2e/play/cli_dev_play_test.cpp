// `dev` played end to end on the real binary: a test client reads the game server's address
// from the preview page, joins over a real WebSocket on 127.0.0.1, takes the bundle, moves its
// player with inputs, sends a remote event that a server script answers with a component
// change, sees the game reloaded after a script edit, and Ctrl+C ends `dev` with status 0.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "lib/blake3/blake3.h"
#include "tests/e2e/support/entity_view.h"
#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/page_address.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using dravo::net::ClientMessage;
using dravo::net::ServerMessageDto;
using e2e::EntityView;
using e2e::GameClient;
using e2e::game_address_in_page;
using e2e::Running;
using e2e::TempDir;

// A blank starter with a replicated component and a remote event that the server answers by
// setting that component on the sender's player.
fs::path game_with_paint(const TempDir& home) {
    const fs::path dir = home.path() / "game";
    const auto made = e2e::run_cli({"init", dir.string(), "--starter", "blank"});
    EXPECT_EQ(made.status, 0) << made.err;
    std::ofstream(dir / "shared" / "paint.luau")
        << "World.component(\"Paint\", { shade = 0 }, { replicated = true })\n"
           "Remote.event(\"paint\", { shade = 0 })\n";
    std::ofstream(dir / "server" / "paint.luau")
        << "require(\"shared/paint\")\n"
           "Remote.on(\"paint\", function(player, values)\n"
           "    World.add(player, \"Paint\", { shade = values.shade })\n"
           "end)\n";
    return dir;
}

// A running `dev` on the paint game and a client connected to the address in its page.
struct DevSession {
    TempDir home;
    fs::path dir = game_with_paint(home);
    Running dev{{"dev", dir.string()}};
    std::unique_ptr<GameClient> client;

    // Waits for the watching line, reads the page and connects; the failure, if any.
    std::string start() {
        if (!dev.wait_for_out("Press Ctrl+C to stop.\n")) return "no watching line: " + dev.err;
        std::smatch match;
        if (!std::regex_search(dev.out, match,
                               std::regex(R"(Play at http://127\.0\.0\.1:(\d+)/)"))) {
            return "no preview address: " + dev.out;
        }
        const std::string address =
            game_address_in_page(static_cast<std::uint16_t>(std::stoi(match[1])));
        if (address.empty()) return "no game address in the page";
        auto connected = GameClient::connect(address);
        if (!connected) return connected.error();
        client = std::move(*connected);
        return "";
    }
};

TEST(CliDevPlay, TheGameServerAtThePageAddressTakesAWebSocketAndCtrlCEndsDev) {
    DevSession session;
    ASSERT_EQ(session.start(), "");
    EXPECT_EQ(session.dev.stop(SIGINT), 0) << session.dev.err;
    EXPECT_TRUE(session.dev.err.ends_with("stopping\n")) << session.dev.err;
}

// Joins as "tester": the Welcome, then the bundle whose BLAKE3 digest the Welcome announced.
void join_and_check_bundle(DevSession& session, e2e::Joined& joined) {
    auto got = session.client->join("tester", 30s);
    ASSERT_TRUE(got) << got.error() << "\n" << session.dev.err;
    joined = std::move(*got);
    const auto& welcome = joined.welcome;
    EXPECT_NE(welcome.player, 0u);
    EXPECT_NE(welcome.entity, 0u);
    EXPECT_GT(welcome.tick_hz, 0u);
    EXPECT_GT(welcome.bundle_len, 0u);
    blake3::Hasher hasher;
    hasher.update(joined.bundle);
    EXPECT_EQ(hasher.finalize(), welcome.bundle_digest);
}

TEST(CliDevPlay, AJoinedClientGetsTheWelcomeAndTheBundleOfItsDigest) {
    DevSession session;
    ASSERT_EQ(session.start(), "");
    e2e::Joined joined;
    ASSERT_NO_FATAL_FAILURE(join_and_check_bundle(session, joined));
    EXPECT_EQ(session.dev.stop(SIGINT), 0) << session.dev.err;
}

TEST(CliDevPlay, InputsMoveThePlayerAndAScriptAnswersARemoteEvent) {
    DevSession session;
    ASSERT_EQ(session.start(), "");
    e2e::Joined joined;
    ASSERT_NO_FATAL_FAILURE(join_and_check_bundle(session, joined));
    auto& client = session.client;
    auto& dev = session.dev;
    const std::uint32_t entity = joined.welcome.entity;

    // Inputs that walk forward (-Z) move the player's entity in later snapshots.
    EntityView player;
    std::optional<morva::schema::Vec3> start;
    bool moved = false;
    std::uint32_t seq = 0;
    // The newest snapshot tick, acknowledged with every input as a real client does.
    std::optional<std::uint32_t> acked;
    for (const auto end = std::chrono::steady_clock::now() + 30s;
         !moved && std::chrono::steady_clock::now() < end;) {
        dravo::net::InputState input{.seq = ++seq, .move_z = -1};
        ASSERT_TRUE(client->send({ClientMessage::Input{input, acked}}));
        auto message = client->next(5s);
        ASSERT_TRUE(message) << message.error() << "\n" << dev.err;
        const auto* snapshot = std::get_if<dravo::net::server_dto::Snapshot>(&message->kind);
        if (!snapshot) continue;
        acked = snapshot->update.tick();
        player.apply(snapshot->update, entity);
        const auto now = player.position();
        if (!now) continue;
        if (!start) start = now;
        moved = start->z - now->z > 0.5f;
    }
    ASSERT_TRUE(start) << "no snapshot showed the player's position";
    EXPECT_TRUE(moved) << "the player stayed near z = " << start->z;

    // A remote event that the server script answers by setting a component on the player.
    ASSERT_TRUE(client->send({ClientMessage::Remote{"paint", {morva::schema::Value::number(7)}}}));
    const morva::schema::ValueList painted = {morva::schema::Value::number(7)};
    bool seen = false;
    for (const auto end = std::chrono::steady_clock::now() + 20s;
         !seen && std::chrono::steady_clock::now() < end;) {
        // Inputs keep the connection alive; they stand still.
        dravo::net::InputState input{.seq = ++seq};
        ASSERT_TRUE(client->send({ClientMessage::Input{input, acked}}));
        auto message = client->next(5s);
        ASSERT_TRUE(message) << message.error() << "\n" << dev.out << dev.err;
        if (const auto* s = std::get_if<dravo::net::server_dto::Snapshot>(&message->kind)) {
            acked = s->update.tick();
            player.apply(s->update, entity);
            seen = player.holds(painted);
        }
    }
    // Stopped first, so that the failure shows everything `dev` printed.
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    EXPECT_TRUE(seen) << dev.out << dev.err;
}

TEST(CliDevPlay, AScriptEditBringsReloadWithTheNewBundlesDigest) {
    DevSession session;
    ASSERT_EQ(session.start(), "");
    e2e::Joined joined;
    ASSERT_NO_FATAL_FAILURE(join_and_check_bundle(session, joined));
    std::ofstream(session.dir / "server" / "main.luau", std::ios::app) << "log(\"edited\")\n";
    std::optional<dravo::net::server_dto::Reload> reload;
    std::uint32_t seq = 0;
    for (const auto end = std::chrono::steady_clock::now() + 60s;
         !reload && std::chrono::steady_clock::now() < end;) {
        dravo::net::InputState input{.seq = ++seq};
        ASSERT_TRUE(session.client->send({ClientMessage::Input{input, std::nullopt}}));
        auto message = session.client->next(10s);
        ASSERT_TRUE(message) << message.error() << "\n" << session.dev.err;
        if (auto* r = std::get_if<dravo::net::server_dto::Reload>(&message->kind)) reload = *r;
    }
    // Stopped first, so that a failure shows everything `dev` printed.
    EXPECT_EQ(session.dev.stop(SIGINT), 0) << session.dev.err;
    ASSERT_TRUE(reload) << session.dev.out << session.dev.err;
    EXPECT_NE(reload->bundle_digest, joined.welcome.bundle_digest);
    EXPECT_GT(reload->bundle_len, 0u);
}

// A script that never ends its top level does not keep `dev` from starting: the failure is
// reported as a script error at run time, and the saved fix reloads and runs.
TEST(CliDevPlay, AnEndlessTopLevelLoopIsReportedAndTheSavedFixRuns) {
    TempDir home;
    const fs::path dir = home.path() / "game";
    ASSERT_EQ(e2e::run_cli({"init", dir.string(), "--starter", "blank"}).status, 0);
    std::ofstream(dir / "server" / "probe.luau") << "log(\"before\")\nwhile true do end\n";
    Running dev{{"dev", dir.string(), "--headless"}};
    ASSERT_TRUE(dev.wait_for_out("Press Ctrl+C to stop.\n")) << dev.out << dev.err;
    EXPECT_NE(dev.err.find("script error in Timeout: server/probe.luau:2: cpu budget exceeded"),
              std::string::npos)
        << dev.err;
    std::ofstream(dir / "server" / "probe.luau") << "log(\"fixed\")\n";
    EXPECT_TRUE(dev.wait_for_out("fixed\n") || dev.err.find("fixed") != std::string::npos)
        << dev.out << dev.err;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
}

}  // namespace
