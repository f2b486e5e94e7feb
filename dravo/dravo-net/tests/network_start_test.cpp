// The network start with both transports on 127.0.0.1: one event channel and one id counter,
// the WebTransport results and renewal through the listeners record, and starts that fail
// leaving nothing bound.

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <future>
#include <thread>

#include "dravo/dravo-net/server.h"
#include "dravo/dravo-net/webtransport/server_wt.h"
#include "dravo/dravo-net/tests/run_io.h"
#include "lib/base/hex.h"
#include "lib/webtransport/session.h"

namespace dravo::net {
namespace {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;
using udp = asio::ip::udp;
using namespace std::chrono_literals;

class NetworkStartTest : public ::testing::Test {
  protected:
    // Runs the server's runtime on this thread until `done` holds or 20 s passed.
    template <class F>
    void run_until(F done) {
        testing::run_io_until(io_, done);
    }
    NetEvent next_event(EventReceiver& events) {
        std::optional<NetEvent> got;
        run_until([&] {
            if (!got) got = events.try_take();
            return got.has_value();
        });
        return got ? std::move(*got) : NetEvent{NetEvent::Closed{0}};
    }

    // Opens a WebSocket client from its own thread; the server runs meanwhile.
    std::unique_ptr<websocket::stream<tcp::socket>> ws_client(std::uint16_t port) {
        auto ws = std::make_unique<websocket::stream<tcp::socket>>(client_io_);
        auto done = std::async(std::launch::async, [&] {
            ws->next_layer().connect({asio::ip::make_address("127.0.0.1"), port});
            ws->handshake("127.0.0.1", "/");
        });
        testing::run_io_for_result(io_, done);
        return ws;
    }

    // Opens a WebTransport session pinned to `hash` with its stream, on the server's runtime.
    struct WtClient {
        std::unique_ptr<webtransport::Session> session;
        std::optional<webtransport::Stream> stream;
    };
    WtClient wt_client(const BindAddress& at, const std::array<std::uint8_t, 32>& hash) {
        webtransport::ClientOptions o;
        o.certificate_sha256 = hash;
        auto task = [&]() -> asio::awaitable<WtClient> {
            WtClient out;
            auto session = co_await webtransport::connect(
                io_.get_executor(), {asio::ip::make_address(at.ip), at.port}, o);
            if (!session) co_return out;
            out.session = std::move(*session);
            auto stream = co_await out.session->open_stream();
            if (stream) out.stream = std::move(*stream);
            co_return out;
        };
        auto future = asio::co_spawn(io_, task(), asio::use_future);
        return testing::run_io_for_result(io_, future);
    }

    asio::io_context io_;
    asio::io_context client_io_;
};

TEST_F(NetworkStartTest, BothTransportsShareTheChannelAndTheIdCounter) {
    auto started = start_network(io_, BindAddress{}, BindAddress{}, std::nullopt);
    ASSERT_TRUE(started) << started.error().to_string();
    EXPECT_NE(started->ws_address.port, 0);
    EXPECT_EQ(started->wt_address.ip, "127.0.0.1");
    EXPECT_NE(started->wt_address.port, 0);
    ASSERT_TRUE(started->listeners.wt_endpoint);
    EXPECT_FALSE(started->listeners.ws_tls);

    auto first = ws_client(started->ws_address.port);
    auto second = wt_client(started->wt_address, started->wt_hash);
    ASSERT_TRUE(second.stream);
    auto third = ws_client(started->ws_address.port);
    auto fourth = wt_client(started->wt_address, started->wt_hash);
    ASSERT_TRUE(fourth.stream);

    std::vector<ConnId> ids;
    while (ids.size() < 4) {
        NetEvent event = next_event(started->events);
        auto* connected = std::get_if<NetEvent::Connected>(&event.kind);
        ASSERT_TRUE(connected) << "event " << event.kind.index();
        ids.push_back(connected->conn);
    }
    EXPECT_EQ(ids, (std::vector<ConnId>{1, 2, 3, 4}));

    // Renewal through the listeners record keeps the address and serves a new pin.
    auto renewed = renew_wt_certificate(started->listeners.wt_endpoint, wt_certificate_days);
    ASSERT_TRUE(renewed) << renewed.error().to_string();
    EXPECT_NE(*renewed, base::hex_string(started->wt_hash));
    EXPECT_EQ(started->listeners.wt_endpoint->local_endpoint()->port(), started->wt_address.port);
    started->listeners.wt_endpoint->close();
}

TEST_F(NetworkStartTest, ShortFormPutsWebTransportOnLoopbackWithAChosenPort) {
    auto started = start_network(io_, BindAddress{}, std::nullopt);
    ASSERT_TRUE(started) << started.error().to_string();
    EXPECT_EQ(started->wt_address.ip, "127.0.0.1");
    EXPECT_NE(started->wt_address.port, 0);
    started->listeners.wt_endpoint->close();
}

TEST_F(NetworkStartTest, FailedStartsLeaveNothingBound) {
    // A UDP port held by someone else fails the start, and the WebSocket listener it had
    // bound is given up again: its port can be bound at once.
    udp::socket taken(io_, udp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    const BindAddress busy{"127.0.0.1", taken.local_endpoint().port()};
    std::uint16_t ws_port = 0;
    {
        tcp::acceptor free(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        ws_port = free.local_endpoint().port();
    }
    auto failed = start_network(io_, BindAddress{"127.0.0.1", ws_port}, busy, std::nullopt);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "binding the WebTransport listener");
    boost::system::error_code ec;
    tcp::acceptor again(io_);
    again.open(tcp::v4());
    again.bind(tcp::endpoint(asio::ip::make_address("127.0.0.1"), ws_port), ec);
    EXPECT_FALSE(ec) << ec.message();

    struct Case {
        BindAddress ws;
        BindAddress wt;
        const char* error;
    };
    const Case cases[] = {
        {{"127.0.0.1", 0}, {"not an address", 0}, "the WebTransport address not an address: "},
        {{"not an address", 0}, {"127.0.0.1", 0}, "the WebSocket address not an address: "},
    };
    for (const auto& c : cases) {
        auto result = start_network(io_, c.ws, c.wt, std::nullopt);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().to_string().rfind(c.error, 0), 0u) << result.error().to_string();
    }
}

}  // namespace
}  // namespace dravo::net
