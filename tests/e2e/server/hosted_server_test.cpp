// In process, end to end: a hosted game server on a fake platform on 127.0.0.1, joined over
// WebSocket with a ticket. The server reads its world save from the platform, the join asks for
// the player's save and passes, and the platform pass polls receipts and fetches the billboard
// ad. A receipt is never acknowledged while the game's commerce block cannot grant it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <limits>
#include <thread>

#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-platform-api/testing/fake_platform.h"
#include "dravo/dravo-server/session/local_server.h"
#include "morva/morva-world/package/validate.h"
#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/process.h"

namespace {

using namespace std::chrono_literals;
using dravo::platform_api::testing::FakePlatform;
namespace server = dravo::server;
namespace net = dravo::net;

// Runs a hosted server inside the test process and judges it mainly by the requests that the fake
// platform recorded. The platform's data is staged first, then the server is spawned, a client
// joins with a ticket for account 7, and the test polls the request log until the expected calls
// have appeared. The same account number links the staged passes, the receipt and the player
// paths. The server is stopped at the end by a signal raised in this process and then joined.
void write_game(const std::filesystem::path& folder) {
    std::ofstream(folder / "tovlen.toml")
        << "name = \"Hosted\"\nengine_api = 1\ntick_hz = 30\nmax_players = 8\n"
           "[blocks.commerce]\nversion = \"1\"\n[blocks.commerce.settings]\n"
           "products = [\"gem_pack\"]\nnames = [\"Gems\"]\nprices = [10]\nkinds = [\"item\"]\n"
           "grants = [\"gem\"]\namounts = [5]\n"
           "[blocks.billboards]\nversion = \"1\"\n[blocks.save]\nversion = \"1\"\n";
    std::ofstream(folder / "scene.json")
        << R"({"entities": [{"id": "sign", "components": {"Billboard": {"text": ""}}}]})";
}

/// Tickets are the account in decimal, for server "s1".
server::TicketDecoder test_tickets() {
    return [](std::span<const std::uint8_t> bytes)
               -> std::expected<server::TicketClaims, server::TicketError> {
        const std::string text(bytes.begin(), bytes.end());
        server::TicketClaims ticket;
        // `std::stoll` throws both for text without a leading number and for one too large for the
        // type; both become a Malformed result, so no exception leaves the decoder.
        try {
            ticket.account_id = std::stoll(text);
        } catch (const std::exception&) {
            return std::unexpected(server::TicketError::Malformed);
        }
        // The same id is given to the host options and the hosted state below, so the ticket names
        // the server it is presented to.
        ticket.server_id = "s1";
        ticket.shown_name = "Player " + text;
        ticket.handle = "p" + text;
        ticket.age_band = "adult";
        // The largest possible expiry keeps the clock from playing a part in the test.
        ticket.expires = std::numeric_limits<std::int64_t>::max();
        return ticket;
    };
}

std::size_t requests_to(const FakePlatform& platform, const std::string& method,
                        const std::string& path) {
    std::size_t n = 0;
    for (const auto& request : platform.requests()) {
        // The comparison adds 0 or 1. The whole path must be equal, so a request for
        // `/players/7/passes` is not counted as one for `/players/7`.
        n += request.method == method && request.path() == path;
    }
    return n;
}

TEST(HostedServer, AJoinWithATicketReachesThePlatformServices) {
    e2e::TempDir dir;
    write_game(dir.path());
    FakePlatform platform;
    // Staged before the server is spawned, so that even its earliest requests find this data.
    platform.services().set_billboard("Play today");
    platform.services().set_passes(7, {"gem_pack"});
    // The product is one the manifest sells, and 7 is the account that the client's ticket will
    // name.
    platform.services().offer_receipt(42, 7, "gem_pack");

    server::ServerInputs inputs;
    inputs.options = server::default_server_options();
    inputs.options.game_folder = dir.path();
    // The game id becomes part of the request paths checked below, as in `/api/hosted/g/world`.
    inputs.options.hosted = server::HostOptions{.game = "g",
                                                .server_id = "s1",
                                                .platform = platform.base(),
                                                .platform_token = platform.options().session_token};
    inputs.hosted = server::HostedState{};
    inputs.hosted->server_id = "s1";
    inputs.hosted->decode_ticket = test_tickets();
    auto loaded = dravo::package::load_package_folder(
        dir.path(), morva::world::package::package_load_options());
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    inputs.package = std::move(loaded->package);
    auto started = server::spawn_server(std::move(inputs));
    ASSERT_TRUE(started) << started.error().to_string();
    // Checked straight after the spawn with no waiting: the world must have been read, exactly
    // once, by the time `spawn_server` returns.
    EXPECT_EQ(requests_to(platform, "GET", "/api/hosted/g/world"), 1u);

    auto client = e2e::GameClient::connect("ws://" + server::address_text(started->ready.ws_addr));
    ASSERT_TRUE(client) << client.error();
    const std::string ticket = "7";
    // The ticket is the single character "7" as bytes; the decoder turns it into account 7, which
    // is why the paths below contain `players/7`.
    net::ClientMessage::Join join{56, "a name of my own", std::nullopt,
                                  std::vector<std::uint8_t>(ticket.begin(), ticket.end())};
    ASSERT_TRUE((*client)->send(net::ClientMessage{join}));
    std::optional<net::server_dto::Welcome> welcome;
    // Other messages may come before the Welcome, so up to 200 are read, each awaited for at most
    // 5 s. A Kick fails the test at once instead of using up the reads.
    for (int i = 0; i < 200 && !welcome; ++i) {
        auto message = (*client)->next(5000ms);
        ASSERT_TRUE(message) << message.error();
        // Copied out because `message` lives for one pass of the loop only.
        if (auto* w = std::get_if<net::server_dto::Welcome>(&message->kind)) welcome = *w;
        ASSERT_FALSE(std::holds_alternative<net::server_msg::Kick>(message->kind));
    }
    ASSERT_TRUE(welcome);

    // One deadline covers both waits below: if the requests take 8 s to appear, 2 s are left for
    // the acknowledgement.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Receipts are polled repeatedly, so at least two requests are wanted. The others must be made
    // exactly once: a second fetch turns the result false again, and it stays false.
    const auto reached = [&] {
        return requests_to(platform, "GET", "/api/hosted/g/players/7/passes") == 1 &&
               requests_to(platform, "GET", "/api/hosted/g/players/7") == 1 &&
               requests_to(platform, "GET", "/api/hosted/g/receipts") >= 2 &&
               requests_to(platform, "GET", "/api/hosted/g/billboard") == 1;
    };
    while (!reached() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    // Evaluated afresh after the loop, so running out of time fails here, as does an extra fetch
    // made in the meantime.
    EXPECT_TRUE(reached());
    // Covers every request logged so far, the world read at start-up included: each must carry the
    // token passed in the host options.
    for (const auto& request : platform.requests()) {
        EXPECT_EQ(request.header("authorization"), "Bearer " + platform.options().session_token)
            << request.target;
    }
    // The commerce block grants the receipt's product and the platform hears it once.
    while (platform.services().acknowledged().empty() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    // The wait above ends at the first acknowledgement; the exact count also rejects a second one
    // already recorded by now.
    EXPECT_EQ(platform.services().acknowledged().size(), 1u);

    // The server shares this process, so the signal is raised here rather than sent to a child.
    // The loop then allows about 10 s, 100 waits of 100 ms, for the server to end before it is
    // joined.
    std::raise(SIGINT);
    for (int i = 0; i < 100 && !started->ended.finished(); ++i) {
        started->ended.take_for(100ms);
    }
    EXPECT_TRUE(started->ended.finished());
    server::join_ended_server(*started);
}

}  // namespace
