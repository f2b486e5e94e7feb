// The runner's connection against fake hubs on 127.0.0.1: refused port, a server that never
// answers the handshake, closes from either side with their reasons, a hub that closes and
// holds on, text and oversized messages, and what is queued before and after the connection
// opens.

#include <gtest/gtest.h>

#include <array>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <thread>

#include "dravo/dravo-testctl/conn_native.h"
#include "dravo/dravo-testctl/hub_task.h"

namespace dravo::testctl {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;
using Ws = websocket::stream<beast::tcp_stream>;
using Bytes = std::vector<std::uint8_t>;
constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

// A hub stand-in: accepts one connection, answers the handshake unless told not to, and runs a
// script on the WebSocket, all on its own thread within a bound time.
class FakeHub {
  public:
    using Script = std::function<asio::awaitable<void>(Ws&)>;

    explicit FakeHub(Script script, bool handshake = true)
        : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
        port_ = acceptor_.local_endpoint().port();
        asio::co_spawn(io_, serve(std::move(script), handshake), asio::detached);
        thread_ = std::thread([this] { io_.run_for(15s); });
    }
    ~FakeHub() {
        io_.stop();
        thread_.join();
    }
    std::string url() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/hub"; }

    /// What the script recorded, read after `done`.
    std::vector<Bytes> received;
    std::uint16_t close_code = 0;
    std::string close_reason;
    std::atomic<bool> done{false};

    /// Reads every message until the peer's close and records it.
    asio::awaitable<void> record_until_close(Ws& ws) {
        for (;;) {
            beast::flat_buffer buffer;
            auto [ec, n] = co_await ws.async_read(buffer, use_tuple);
            if (ec) {
                close_code = static_cast<std::uint16_t>(ws.reason().code);
                close_reason = ws.reason().reason.c_str();
                co_return;
            }
            const auto* b = static_cast<const std::uint8_t*>(buffer.cdata().data());
            received.emplace_back(b, b + buffer.size());
        }
    }

  private:
    asio::awaitable<void> serve(Script script, bool handshake) {
        auto [ec, socket] = co_await acceptor_.async_accept(use_tuple);
        if (ec) co_return;
        Ws ws(std::move(socket));
        if (handshake) {
            ws.read_message_max(0);
            auto [accept_ec] = co_await ws.async_accept(use_tuple);
            if (!accept_ec) co_await script(ws);
        } else {
            asio::steady_timer wait(io_);
            wait.expires_after(7s);
            co_await wait.async_wait(use_tuple);
        }
        done = true;
    }

    asio::io_context io_;
    tcp::acceptor acceptor_;
    std::uint16_t port_ = 0;
    std::thread thread_;
};

// Polls until the connection has ended, at most `limit`.
ConnStatus wait_closed(TestctlConn& conn, std::chrono::milliseconds limit = 8000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (conn.status().phase != ConnPhase::Closed &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    return conn.status();
}

void wait_for(const std::atomic<bool>& flag) {
    const auto deadline = std::chrono::steady_clock::now() + 8s;
    while (!flag && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
}

asio::awaitable<void> send(Ws& ws, Bytes bytes) {
    ws.binary(true);
    co_await ws.async_write(asio::buffer(bytes), use_tuple);
}

asio::awaitable<void> close_with(Ws& ws, std::string reason) {
    websocket::close_reason why(websocket::close_code::normal);
    why.reason = reason.c_str();
    co_await ws.async_close(why, use_tuple);
}

TEST(TestctlConn, ARefusedPortEndsAsAnIoError) {
    std::uint16_t port = 0;
    {
        asio::io_context io;
        tcp::acceptor probe(io, {asio::ip::make_address("127.0.0.1"), 0});
        port = probe.local_endpoint().port();
    }
    TestctlConn conn = open_testctl("ws://127.0.0.1:" + std::to_string(port) + "/x");
    const ConnStatus status = wait_closed(conn);
    EXPECT_EQ(status.phase, ConnPhase::Closed);
    EXPECT_EQ(status.text, "IO error: Connection refused");
    conn.send({1});
    EXPECT_FALSE(conn.try_recv());
}

TEST(TestctlConn, BadAddressesEndAsUrlErrors) {
    for (const char* address : {"http://127.0.0.1:1/", "ws://", "no scheme", "ws://h:99999/"}) {
        TestctlConn conn = open_testctl(address);
        const ConnStatus status = wait_closed(conn);
        EXPECT_EQ(status.text.rfind("URL error: ", 0), 0u) << address << ": " << status.text;
    }
}

TEST(TestctlConn, AServerThatNeverAnswersTheHandshakeTimesOut) {
    FakeHub hub([](Ws&) -> asio::awaitable<void> { co_return; }, false);
    TestctlConn conn = open_testctl(hub.url());
    EXPECT_EQ(wait_closed(conn).text, "connect timed out");
}

TEST(TestctlConn, MessagesQueuedEarlyArriveInOrderAndDroppingClosesNormally) {
    FakeHub* self = nullptr;
    FakeHub hub([&](Ws& ws) -> asio::awaitable<void> { co_await self->record_until_close(ws); });
    self = &hub;
    {
        TestctlConn conn = open_testctl(hub.url());
        conn.send({1});
        conn.send({2, 2});
    }
    wait_for(hub.done);
    EXPECT_EQ(hub.received, (std::vector<Bytes>{{1}, {2, 2}}));
    EXPECT_EQ(hub.close_code, 1000);
    EXPECT_EQ(hub.close_reason, "client closed");
}

asio::awaitable<void> send_two_and_close(Ws& ws, std::string reason) {
    // Named buffers: braced temporaries in a co_await trip g++ 12.
    const Bytes first(1, 7);
    const Bytes second(1, 8);
    co_await send(ws, first);
    co_await send(ws, second);
    co_await close_with(ws, std::move(reason));
}

void expect_close_reason(const std::string& reason) {
    FakeHub hub([&reason](Ws& ws) { return send_two_and_close(ws, reason); });
    TestctlConn conn = open_testctl(hub.url());
    const ConnStatus status = wait_closed(conn);
    EXPECT_EQ(status, (ConnStatus{ConnPhase::Closed, reason}));
    EXPECT_EQ(conn.try_recv(), (Bytes{7}));
    EXPECT_EQ(conn.try_recv(), (Bytes{8}));
    EXPECT_FALSE(conn.try_recv());
}

TEST(TestctlConn, TheHubsCloseReasonEndsItAndEarlierMessagesStayReadable) {
    expect_close_reason("bye");
    expect_close_reason("");
}

// Every byte the runner sends, read raw below the WebSocket layer until its end.
asio::awaitable<Bytes> bytes_until_the_end(Ws& ws) {
    Bytes seen;
    for (;;) {
        std::array<std::uint8_t, 256> chunk{};
        auto [ec, n] = co_await ws.next_layer().async_read_some(asio::buffer(chunk), use_tuple);
        seen.insert(seen.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
        if (ec) break;
    }
    co_return seen;
}

// A hub that sends its Close and then holds the connection open: the runner answers with the
// same code and ends the connection itself well within the generous limit, with the hub's
// reason.
TEST(TestctlConn, AHubThatClosesAndHoldsOnIsAnsweredAndLeft) {
    FakeHub* self = nullptr;
    FakeHub hub([&](Ws& ws) -> asio::awaitable<void> {
        // Close 1000 "bye", unmasked as a server's frames are, then every byte until the end.
        const Bytes close{0x88, 0x05, 0x03, 0xE8, 'b', 'y', 'e'};
        co_await asio::async_write(ws.next_layer(), asio::buffer(close), use_tuple);
        self->received.push_back(co_await bytes_until_the_end(ws));
    });
    self = &hub;
    TestctlConn conn = open_testctl(hub.url());
    EXPECT_EQ(wait_closed(conn, 3000ms), (ConnStatus{ConnPhase::Closed, "bye"}));
    wait_for(hub.done);
    ASSERT_EQ(hub.received.size(), 1u);
    // The runner's answer, masked as a client's frames are: Close 1000.
    const Bytes& answer = hub.received[0];
    ASSERT_EQ(answer.size(), 8u);
    EXPECT_EQ(answer[0], 0x88);
    EXPECT_EQ(answer[1], 0x82);
    EXPECT_EQ(answer[6] ^ answer[2], 0x03);
    EXPECT_EQ(answer[7] ^ answer[3], 0xE8);
}

TEST(TestctlConn, ATextOrOversizedMessageIsAProtocolError) {
    struct Case {
        const char* what;
        std::function<asio::awaitable<void>(Ws&)> misbehave;
    };
    const Case cases[] = {
        {"text",
         [](Ws& ws) -> asio::awaitable<void> {
             ws.text(true);
             co_await ws.async_write(asio::buffer(std::string("hi")), use_tuple);
         }},
        {"text that is not UTF-8",
         [](Ws& ws) -> asio::awaitable<void> {
             ws.text(true);
             co_await ws.async_write(asio::buffer(std::string("\xC3\x28 no")), use_tuple);
         }},
        {"one byte over the limit",
         [](Ws& ws) -> asio::awaitable<void> {
             co_await send(ws, Bytes(max_message_bytes, 1));
             co_await send(ws, Bytes(max_message_bytes + 1, 1));
         }},
    };
    for (const Case& c : cases) {
        FakeHub* self = nullptr;
        FakeHub hub([&](Ws& ws) -> asio::awaitable<void> {
            co_await c.misbehave(ws);
            co_await self->record_until_close(ws);
        });
        self = &hub;
        TestctlConn conn = open_testctl(hub.url());
        EXPECT_EQ(wait_closed(conn).text, "protocol error") << c.what;
        wait_for(hub.done);
        EXPECT_EQ(hub.close_code, 1002) << c.what;
        EXPECT_EQ(hub.close_reason, "protocol error") << c.what;
        if (std::string(c.what).starts_with("one byte")) {
            const auto first = conn.try_recv();
            ASSERT_TRUE(first) << "the message at the limit is delivered";
            EXPECT_EQ(first->size(), max_message_bytes);
        }
    }
}

// A hub that sends a text message that is no UTF-8 and then holds the connection open: the
// runner answers with Close 1002 "protocol error", not the WebSocket layer's 1007, and ends
// the connection itself within the close limit.
TEST(TestctlConn, TextThatIsNotUtf8FromAHubThatHoldsOnEndsWithinTheLimit) {
    FakeHub* self = nullptr;
    FakeHub hub([&](Ws& ws) -> asio::awaitable<void> {
        // Unmasked, as a server's frames are.
        const Bytes text{0x81, 0x02, 0xFF, 0xFE};
        co_await asio::async_write(ws.next_layer(), asio::buffer(text), use_tuple);
        self->received.push_back(co_await bytes_until_the_end(ws));
    });
    self = &hub;
    TestctlConn conn = open_testctl(hub.url());
    EXPECT_EQ(wait_closed(conn, 3000ms), (ConnStatus{ConnPhase::Closed, "protocol error"}));
    wait_for(hub.done);
    ASSERT_EQ(hub.received.size(), 1u);
    // The runner's Close, masked as a client's frames are: 1002 "protocol error".
    const std::string reason = "protocol error";
    const Bytes& answer = hub.received[0];
    ASSERT_EQ(answer.size(), 2 + 4 + 2 + reason.size());
    EXPECT_EQ(answer[0], 0x88);
    EXPECT_EQ(answer[1], 0x80 | (2 + reason.size()));
    std::string payload;
    for (std::size_t i = 6; i < answer.size(); ++i) {
        payload.push_back(static_cast<char>(answer[i] ^ answer[2 + (i - 6) % 4]));
    }
    EXPECT_EQ(payload, std::string("\x03\xEA") + reason);
}

TEST(TestctlConn, ClosingWithALongReasonCutsTheFrameButKeepsTheText) {
    FakeHub* self = nullptr;
    FakeHub hub([&](Ws& ws) -> asio::awaitable<void> { co_await self->record_until_close(ws); });
    self = &hub;
    TestctlConn conn = open_testctl(hub.url());
    const std::string reason(200, 'r');
    conn.close(reason);
    EXPECT_EQ(conn.status(), (ConnStatus{ConnPhase::Closed, reason}));
    wait_for(hub.done);
    EXPECT_EQ(hub.close_code, 1002);
    EXPECT_EQ(hub.close_reason, std::string(123, 'r'));
}

TEST(TestctlConn, TheRealHubRefusesAnotherPathWithAnHttpError) {
    asio::io_context io;
    tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    const auto port = acceptor.local_endpoint().port();
    TestHub hub{random_hub_path()};
    spawn_hub_accept_loop(io, std::move(acceptor), hub);
    std::thread thread([&] { io.run_for(8s); });
    TestctlConn conn = open_testctl("ws://127.0.0.1:" + std::to_string(port) + "/");
    EXPECT_EQ(wait_closed(conn).text, "HTTP error: 404 Not Found");
    io.stop();
    thread.join();
}

}  // namespace
}  // namespace dravo::testctl
