// Clients that misbehave against the real game server of `dev --headless`: players who join
// and drop their connection before the next tick, a frame header declaring 1 GiB, frames that
// break the framing itself, clients refused for broken messages that keep their sockets open
// (also beside a player who plays on), connections still open when the server stops, players
// who close or send bad text and wait for the server's end, and upgrade requests for another
// host or for none.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <deque>
#include <expected>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dravo/dravo-net/codec/codec_client.h"
#include "lib/base/function_ref.h"
#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/headless.h"
#include "tests/e2e/support/play_client.h"
#include "tests/e2e/support/process.h"
#include "tests/e2e/support/raw_peer.h"
#include "tests/e2e/support/running.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using dravo::net::ClientMessage;
using e2e::RawPeer;

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::vector<std::uint8_t> encoded(const ClientMessage& message) {
    auto bytes = dravo::net::encode_client_message(message);
    EXPECT_TRUE(bytes);
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

std::vector<std::uint8_t> join_bytes(const std::string& name, std::uint16_t version = 56) {
    return encoded({ClientMessage::Join{version, name, std::nullopt, std::nullopt}});
}

// An Input whose `jump` byte holds 2, which is no bool: found as the one byte in which the
// encodings of jump off and on differ.
std::vector<std::uint8_t> input_with_bool_two() {
    dravo::net::InputState off;
    dravo::net::InputState on;
    on.jump = true;
    auto bytes = encoded({ClientMessage::Input{off, std::nullopt}});
    const auto with_jump = encoded({ClientMessage::Input{on, std::nullopt}});
    for (std::size_t i = 0; i < bytes.size() && i < with_jump.size(); ++i) {
        if (bytes[i] != with_jump[i]) bytes[i] = 2;
    }
    return bytes;
}

// `dev --headless` on a starter, once it listens.
struct Server {
    e2e::TempDir home;
    fs::path dir;
    std::unique_ptr<e2e::Running> dev;
    std::uint16_t port = 0;

    explicit Server(const std::string& starter,
                    base::FunctionRef<void(const fs::path&)> edit = nullptr) {
        dir = e2e::init_starter(home.path(), starter);
        if (dir.empty()) return;
        if (edit) edit(dir);
        dev = std::make_unique<e2e::Running>(
            std::vector<std::string>{"dev", "--headless", dir.string()});
        if (!dev->wait_for_out("Press Ctrl+C to stop.\n", 120s)) return;
        port = e2e::game_port(dev->out);
    }
    std::string url() const { return "ws://127.0.0.1:" + std::to_string(port); }
};

// A raw peer upgraded and joined as `name`, once the server says connection `conn` joined.
std::expected<RawPeer, std::string> joined_raw_peer(Server& server, const std::string& name,
                                                    int conn) {
    auto peer = RawPeer::connect(server.port);
    if (!peer) return peer;
    const auto status = peer->upgrade("127.0.0.1:" + std::to_string(server.port));
    if (!status || *status != 101) return std::unexpected("the upgrade was not answered 101");
    if (auto sent = peer->send_frame(2, join_bytes(name)); !sent) {
        return std::unexpected(sent.error());
    }
    if (!server.dev->wait_for_err(" joined as player (connection " + std::to_string(conn) +
                                  ")\n")) {
        return std::unexpected("no join:\n" + server.dev->err);
    }
    return peer;
}

TEST(CliServerHostilePeers, JoiningAndDroppingBeforeTheNextTickMakesNoScriptFail) {
    for (const std::string starter : {"obby", "platformer-2d", "topdown-2d", "management-2d"}) {
        SCOPED_TRACE(starter);
        // A probe says when the scripts greet a player, so the test knows they have run.
        Server server(starter, [](const fs::path& dir) {
            std::ofstream(dir / "server" / "zz_probe.luau")
                << "Players.onJoined(function(_player: Entity)\n\tlog(\"greeted\")\nend)\n";
        });
        ASSERT_NE(server.port, 0) << server.dev->out << server.dev->err;
        // Upgrade, join and drop the connection, three times in quick succession.
        for (int i = 0; i < 3; ++i) {
            auto brief = e2e::GameClient::connect(server.url());
            ASSERT_TRUE(brief) << brief.error();
            ASSERT_TRUE(
                (*brief)->send({ClientMessage::Join{56, "brief", std::nullopt, std::nullopt}}));
        }
        auto stays = e2e::GameClient::connect(server.url());
        ASSERT_TRUE(stays) << stays.error();
        ASSERT_TRUE((*stays)->join("stays", 30s));
        ASSERT_TRUE(server.dev->wait_for_err(" (stays) joined as player (connection 4)\n", 30s))
            << server.dev->err;
        ASSERT_TRUE(server.dev->wait_for_out(": greeted\n", 30s)) << server.dev->out;
        // The ticks of the first three are long past: none of their scripts failed or paused.
        EXPECT_EQ(server.dev->err.find("script error"), std::string::npos) << server.dev->err;
        EXPECT_EQ(server.dev->err.find("paused"), std::string::npos) << server.dev->err;
        EXPECT_EQ(server.dev->stop(SIGINT), 0) << server.dev->err;
    }
}

TEST(CliServerHostilePeers, AFrameHeaderDeclaring1GiBIsAProtocolErrorAtOnce) {
    Server server("blank");
    ASSERT_NE(server.port, 0);
    auto peer = RawPeer::connect(server.port);
    ASSERT_TRUE(peer) << peer.error();
    ASSERT_EQ(peer->upgrade("127.0.0.1:" + std::to_string(server.port)), 101u);
    ASSERT_TRUE(peer->send_header(2, 1ull << 30));
    // Well before the 20 s idle time-out, and without a byte of the payload.
    auto close = peer->close_frame(5s);
    ASSERT_TRUE(close) << close.error() << "\n" << server.dev->err;
    EXPECT_EQ(close->code, 1002);
    EXPECT_EQ(close->reason, "protocol error");
    EXPECT_TRUE(server.dev->wait_for_err("connection 1 closed: protocol error\n", 5s))
        << server.dev->err;
    EXPECT_EQ(server.dev->stop(SIGINT), 0) << server.dev->err;
}

// A joined player whose client breaks the framing itself (a frame without a mask, or with a
// reserved bit set) is read no further: nothing more is sent, not even a Close, the reason is a
// read error, and its leave follows at once. The breaches the transport answers with a Close
// (text, an undecodable message, a frame over the limit) are the tests above and below.
TEST(CliServerHostilePeers, AFrameThatBreaksTheFramingEndsAPlayerWithoutAClose) {
    Server server("blank");
    ASSERT_NE(server.port, 0);
    e2e::Running& dev = *server.dev;
    const std::vector<std::uint8_t> input = encoded({ClientMessage::Input{{}, std::nullopt}});
    const auto length = static_cast<std::uint8_t>(input.size());
    std::vector<std::uint8_t> unmasked = {0x82, length};
    unmasked.insert(unmasked.end(), input.begin(), input.end());
    // RSV1 set; a mask key of zeros leaves the payload as it stands.
    std::vector<std::uint8_t> reserved = {0xC2, static_cast<std::uint8_t>(0x80 | length), 0, 0, 0,
                                          0};
    reserved.insert(reserved.end(), input.begin(), input.end());
    struct Case {
        const char* name;
        std::vector<std::uint8_t> frame;
    };
    const Case cases[] = {{"unmasked", unmasked}, {"reserved", reserved}};
    int conn = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = std::to_string(++conn);
        auto peer = joined_raw_peer(server, c.name, conn);
        ASSERT_TRUE(peer) << peer.error();
        ASSERT_TRUE(peer->send_raw(c.frame));
        // What was sent before comes; then the connection ends without a Close.
        auto close = peer->close_frame(10s);
        EXPECT_FALSE(close) << "a Close with " << close->code << " \"" << close->reason << "\"";
        if (!close) {
            EXPECT_NE(close.error(), "nothing in time");
        }
        const std::string closed = "connection " + id + " closed: read error\n";
        const std::string left = " left (connection " + id + ")\n";
        EXPECT_TRUE(dev.wait_for_err(closed, 10s)) << dev.err;
        EXPECT_TRUE(dev.wait_for_err(left, 10s)) << dev.err;
        EXPECT_LT(dev.err.find(closed), dev.err.find(left)) << dev.err;
    }
    EXPECT_EQ(dev.err.find("write timeout"), std::string::npos) << dev.err;
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
}

TEST(CliServerHostilePeers, EveryConnectionEndsWithOneClosedLineAtTheLatestAtTheStop) {
    Server server("blank");
    ASSERT_NE(server.port, 0);
    e2e::Running& dev = *server.dev;
    const std::string host = "127.0.0.1:" + std::to_string(server.port);
    std::deque<RawPeer> peers;
    auto open = [&] {
        auto peer = RawPeer::connect(server.port);
        EXPECT_TRUE(peer) << peer.error();
        EXPECT_EQ(peer->upgrade(host), 101u);
        peers.push_back(std::move(*peer));
        return &peers.back();
    };
    struct Refusal {
        std::uint16_t code;
        std::string reason;
    };
    // Connection 1 joins, then sends an Input with a bool byte of 2.
    RawPeer* joined = open();
    ASSERT_TRUE(joined->send_frame(2, join_bytes("joined")));
    ASSERT_TRUE(dev.wait_for_err(" (joined) joined as player (connection 1)\n")) << dev.err;
    ASSERT_TRUE(joined->send_frame(2, input_with_bool_two()));
    std::vector<Refusal> answers;
    auto answer = [&](RawPeer* peer) {
        auto close = peer->close_frame(10s);
        EXPECT_TRUE(close) << close.error();
        answers.push_back(close ? Refusal{close->code, close->reason} : Refusal{});
    };
    answer(joined);
    // Connection 2 sends text, 3 an Input before joining, 4 a Join of another version.
    const std::string text = "hello";
    RawPeer* texting = open();
    ASSERT_TRUE(texting->send_frame(
        1, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
    answer(texting);
    RawPeer* early = open();
    ASSERT_TRUE(early->send_frame(2, encoded({ClientMessage::Input{{}, std::nullopt}})));
    answer(early);
    RawPeer* old = open();
    ASSERT_TRUE(old->send_frame(2, join_bytes("old", 55)));
    answer(old);
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0].code, 1002);
    EXPECT_EQ(answers[0].reason, "protocol error");
    EXPECT_EQ(answers[1].code, 1002);
    EXPECT_EQ(answers[2].code, 1000);
    EXPECT_EQ(answers[2].reason, "protocol error");
    EXPECT_EQ(answers[3].code, 1000);
    EXPECT_EQ(answers[3].reason, "version mismatch");
    // None of them answers the Close or drops its socket: each still ends, with its line.
    for (const std::string line :
         {"connection 1 closed: protocol error\n", "player 1 left (connection 1)\n",
          "connection 2 closed: protocol error\n",
          "connection 3 closed: closed by server: protocol error\n",
          "connection 4 closed: closed by server: version mismatch\n"}) {
        EXPECT_TRUE(dev.wait_for_err(line, 10s)) << line << dev.err;
    }
    // Connections 5 (joined) and 6 (idle) are still open when the server stops.
    RawPeer* player = open();
    ASSERT_TRUE(player->send_frame(2, join_bytes("late")));
    ASSERT_TRUE(dev.wait_for_err(" (late) joined as player (connection 5)\n")) << dev.err;
    open();
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    for (int conn = 1; conn <= 6; ++conn) {
        EXPECT_EQ(count(dev.err, "connection " + std::to_string(conn) + " closed: "), 1u)
            << conn << "\n"
            << dev.err;
    }
    EXPECT_NE(dev.err.find("connection 6 closed: closed by server: server stopping\n"),
              std::string::npos)
        << dev.err;
}

// However a player's connection ends, and however often the same name joins again, each end is
// that player's leave, once: its "left" line, the scripts' `onLeft`, and its seat given up (the
// next join finds the game empty).
TEST(CliServerHostilePeers, EveryEndOfAPlayersConnectionIsItsLeaveOnce) {
    Server server("blank", [](const fs::path& dir) {
        std::ofstream(dir / "server" / "zz_seats.luau")
            << "local joins, lefts = 0, 0\n"
               "Players.onJoined(function(player: Entity)\n"
               "\tjoins += 1\n"
               "\tlog(`join {joins}: {Players.name(player)}, {#Players.all()} in`)\n"
               "end)\n"
               "Players.onLeft(function(player: Entity)\n"
               "\tlefts += 1\n"
               "\tlog(`left {lefts}: {Players.name(player)}`)\n"
               "end)\n";
    });
    ASSERT_NE(server.port, 0);
    e2e::Running& dev = *server.dev;
    const std::string text = "hello";
    const std::vector<std::uint8_t> text_bytes(text.begin(), text.end());
    const std::vector<std::uint8_t> undecodable = {0xff, 0xff, 0xff};
    enum class Way { drop, send_text, send_binary, close };
    struct End {
        const char* name;
        Way way;
        std::vector<std::uint8_t> bytes;
        std::string reason;
    };
    const End ends[] = {
        {"drop", Way::drop, {}, ""},
        {"text", Way::send_text, text_bytes, "protocol error"},
        {"undecodable", Way::send_binary, undecodable, "protocol error"},
        {"bad bool", Way::send_binary, input_with_bool_two(), "protocol error"},
        {"close", Way::close, {}, "peer closed"},
    };
    int conn = 0;
    for (const End& end : ends) {
        SCOPED_TRACE(end.name);
        // The same name joins twice in a row: the first visit drops its socket, the second
        // ends this way.
        for (const End* how : {&ends[0], &end}) {
            const std::string id = std::to_string(++conn);
            auto client = e2e::GameClient::connect(server.url());
            ASSERT_TRUE(client) << client.error();
            auto joined = (*client)->join("again", 30s);
            ASSERT_TRUE(joined) << joined.error() << "\n" << dev.err;
            ASSERT_TRUE(dev.wait_for_err(" (again) joined as player (connection " + id + ")\n"))
                << dev.err;
            EXPECT_TRUE(dev.wait_for_out("join " + id + ": again, 1 in\n")) << dev.out;
            switch (how->way) {
                case Way::drop:
                    client->reset();
                    break;
                case Way::send_text:
                case Way::send_binary:
                    EXPECT_TRUE((*client)->send_bytes(how->bytes, how->way == Way::send_text));
                    break;
                case Way::close:
                    EXPECT_TRUE((*client)->close(1000));
                    break;
            }
            // A dropped socket ends as a read or as a write finds it gone first.
            EXPECT_TRUE(dev.wait_for_err("connection " + id + " closed: " + how->reason))
                << dev.err;
            EXPECT_TRUE(dev.wait_for_err(" left (connection " + id + ")\n", 10s)) << dev.err;
            EXPECT_TRUE(dev.wait_for_out("left " + id + ": again\n", 10s)) << dev.out;
        }
    }
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    // Each connection left once.
    for (int n = 1; n <= conn; ++n) {
        EXPECT_EQ(count(dev.err, " left (connection " + std::to_string(n) + ")\n"), 1u) << dev.err;
    }
    EXPECT_EQ(count(dev.out, ": again\n"), static_cast<std::size_t>(conn)) << dev.out;
}

// While one player plays (an input each update, acknowledging them), a second player breaks
// the protocol right after its Welcome, a third connection sends text and five more send
// broken messages and go; then the first player leaves and comes back. None of the broken
// connections answers its Close, yet each ends as it breaks: the second player's leave comes
// before the first one's, not once the close procedure has waited for an answer.
TEST(CliServerHostilePeers, AProtocolErrorBesideAPlayingPlayerIsItsLeaveAtOnce) {
    for (const std::string starter : {"blank", "obby"}) {
        SCOPED_TRACE(starter);
        Server server(starter);
        ASSERT_NE(server.port, 0);
        e2e::Running& dev = *server.dev;
        const std::string host = "127.0.0.1:" + std::to_string(server.port);
        e2e::PlayClient ann;
        ann.dev = &dev;
        ASSERT_TRUE(ann.join(server.url(), "ann")) << ann.failure << dev.err;
        ASSERT_TRUE(dev.wait_for_err(" (ann) joined as player (connection 1)\n")) << dev.err;
        ASSERT_TRUE(ann.idle_for(30)) << ann.failure;

        auto bob = e2e::GameClient::connect(server.url());
        ASSERT_TRUE(bob) << bob.error();
        ASSERT_TRUE((*bob)->send({ClientMessage::Join{56, "bob", std::nullopt, std::nullopt}}));
        bool welcomed = false;
        for (int i = 0; i < 200 && !welcomed; ++i) {
            auto message = (*bob)->next(10s);
            ASSERT_TRUE(message) << message.error() << dev.err;
            welcomed = std::holds_alternative<dravo::net::server_dto::Welcome>(message->kind);
        }
        ASSERT_TRUE(welcomed);
        ASSERT_TRUE((*bob)->send_bytes(input_with_bool_two(), false));
        ASSERT_TRUE(ann.idle()) << ann.failure;

        const std::string text = "hello";
        auto texting = RawPeer::connect(server.port);
        ASSERT_TRUE(texting) << texting.error();
        ASSERT_EQ(texting->upgrade(host), 101u);
        ASSERT_TRUE(texting->send_frame(
            1, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
        ASSERT_TRUE(ann.idle()) << ann.failure;
        const std::vector<std::uint8_t> undecodable = {0xff, 0xff, 0xff};
        for (int i = 0; i < 5; ++i) {
            auto broken = RawPeer::connect(server.port);
            ASSERT_TRUE(broken) << broken.error();
            ASSERT_EQ(broken->upgrade(host), 101u);
            ASSERT_TRUE(broken->send_frame(2, undecodable));
            ASSERT_TRUE(ann.idle()) << ann.failure;
        }
        ASSERT_TRUE(ann.idle_for(3)) << ann.failure;

        // The first player leaves and comes back.
        ann.client.reset();
        ASSERT_TRUE(dev.wait_for_err("player 1 left (connection 1)\n", 10s)) << dev.err;
        e2e::PlayClient back;
        back.dev = &dev;
        ASSERT_TRUE(back.join(server.url(), "ann")) << back.failure << dev.err;
        EXPECT_TRUE(dev.wait_for_err(" (ann) joined as player (connection 9)\n")) << dev.err;
        EXPECT_TRUE(back.idle_for(10)) << back.failure;
        EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;

        const std::size_t first_left = dev.err.find("player 1 left (connection 1)\n");
        for (const std::string line :
             {"connection 2 closed: protocol error\n", "player 2 left (connection 2)\n",
              "connection 3 closed: protocol error\n"}) {
            EXPECT_LT(dev.err.find(line), first_left) << line << dev.err;
        }
        for (int conn = 1; conn <= 9; ++conn) {
            EXPECT_EQ(count(dev.err, "connection " + std::to_string(conn) + " closed: "), 1u)
                << conn << "\n"
                << dev.err;
        }
        EXPECT_EQ(count(dev.err, "player 2 left (connection 2)\n"), 1u) << dev.err;
    }
}

// A joined player whose client sends a Close (1000 or 1001) and then waits for the server to
// end the connection, as a client should, or sends a text message that is not UTF-8, while its
// snapshots stream: each gets its Close (its own code back, or 1002 "protocol error") and the
// end of the stream, and its leave follows at once, well before the 2 s write limit.
TEST(CliServerHostilePeers, APlayersCloseOrBadTextIsAnsweredAndEndedAtOnce) {
    Server server("blank");
    ASSERT_NE(server.port, 0);
    e2e::Running& dev = *server.dev;
    struct Case {
        const char* name;
        std::uint8_t opcode;
        std::vector<std::uint8_t> payload;
        std::uint16_t code;
        std::string reason;
        std::string line;
    };
    const Case cases[] = {
        {"close 1000", 8, {0x03, 0xE8}, 1000, "", "peer closed"},
        {"close 1001", 8, {0x03, 0xE9, 'b', 'y', 'e'}, 1001, "", "peer closed"},
        {"text not UTF-8", 1, {'h', 0xC3, 0x28, 0xFF}, 1002, "protocol error", "protocol error"},
    };
    int conn = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = std::to_string(++conn);
        auto peer = joined_raw_peer(server, "p" + id, conn);
        ASSERT_TRUE(peer) << peer.error();
        // Snapshots are under way.
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(peer->next(10s));
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_TRUE(peer->send_frame(c.opcode, c.payload));
        auto close = peer->close_frame(10s);
        ASSERT_TRUE(close) << close.error() << "\n" << dev.err;
        EXPECT_EQ(close->code, c.code);
        EXPECT_EQ(close->reason, c.reason);
        EXPECT_TRUE(dev.wait_for_err(" left (connection " + id + ")\n", 10s)) << dev.err;
        EXPECT_LT(std::chrono::steady_clock::now() - sent, 1500ms) << dev.err;
        EXPECT_NE(dev.err.find("connection " + id + " closed: " + c.line + "\n"), std::string::npos)
            << dev.err;
        // Nothing follows the Close but the end of the stream.
        auto after = peer->next(10s);
        ASSERT_FALSE(after);
        EXPECT_EQ(after.error(), "the server closed the connection");
    }
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    EXPECT_EQ(dev.err.find("write timeout"), std::string::npos) << dev.err;
}

TEST(CliServerHostilePeers, UpgradesAreAnsweredOnlyForThisMachinesNames) {
    Server server("blank");
    ASSERT_NE(server.port, 0);
    const std::string port = std::to_string(server.port);
    const std::string ours = "127.0.0.1:" + port;
    struct Case {
        std::string host;
        unsigned status;
        std::string target = "/";
        std::string extra = "";
    };
    const Case cases[] = {
        {ours, 101},
        {"localhost:" + port, 101},
        {"[::1]:" + port, 101},
        {"evil.example:" + port, 421},
        {"evil.example", 421},
        {"127.0.0.1:" + std::to_string(server.port + 1), 421},
        // A port out of range, a malformed Host and a second Host name no host.
        {"localhost:99999", 400},
        {"local host:" + port, 400},
        {ours, 400, "/", "Host: evil.example\r\n"},
        {"evil.example", 400, "/", "Host: " + ours + "\r\n"},
        // An absolute-form target names its host in place of the Host field.
        {ours, 421, "http://evil.example/"},
        {ours, 400, "http://localhost:99999/"},
    };
    for (const Case& c : cases) {
        auto peer = RawPeer::connect(server.port);
        ASSERT_TRUE(peer) << peer.error();
        EXPECT_EQ(peer->upgrade(c.host, c.target, c.extra), c.status)
            << c.host << " " << c.target << " " << c.extra;
    }
    // A refused upgrade never becomes a connection.
    EXPECT_TRUE(server.dev->wait_for_err("connection 3 closed: ", 10s)) << server.dev->err;
    EXPECT_EQ(server.dev->stop(SIGINT), 0) << server.dev->err;
    EXPECT_EQ(server.dev->err.find("connection 4 "), std::string::npos) << server.dev->err;
}

}  // namespace
