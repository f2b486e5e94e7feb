// The WebSocket close procedures on their own, in both roles, against Beast peers on 127.0.0.1:
// a peer that answers, one that never does, and the answer to a peer's Close.

#include <gtest/gtest.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "dravo/dravo-net/tests/run_io.h"
#include "dravo/dravo-net/ws/ws_close_procedure.h"

namespace dravo::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

using PeerWs = websocket::stream<tcp::socket>;

// What the peer saw of the close.
struct PeerView {
    int code = -1;
    std::string reason;
    beast::error_code end;
};

class WsCloseTest : public ::testing::Test {
  protected:
    template <class F>
    void run_until(F done) {
        testing::run_io_until(io_, done);
    }
    template <class T>
    T await(std::future<T>& future) {
        return testing::run_io_for_result(io_, future);
    }

    // A server-side WebSocket on io_ and its peer, a blocking Beast client run by `peer`.
    std::unique_ptr<WsPlainStream> accept_server(std::function<void(PeerWs&)> peer) {
        tcp::acceptor acceptor(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        const auto port = acceptor.local_endpoint().port();
        peer_ = std::thread([port, peer = std::move(peer)] {
            asio::io_context io;
            PeerWs ws(io);
            ws.next_layer().connect({asio::ip::make_address("127.0.0.1"), port});
            ws.handshake("127.0.0.1", "/");
            peer(ws);
        });
        auto task = [&]() -> asio::awaitable<std::unique_ptr<WsPlainStream>> {
            auto socket = co_await acceptor.async_accept(asio::use_awaitable);
            auto ws = std::make_unique<WsPlainStream>(std::move(socket));
            co_await ws->async_accept(asio::use_awaitable);
            co_return ws;
        };
        auto future = asio::co_spawn(io_, task(), asio::use_future);
        return await(future);
    }
    void TearDown() override {
        if (peer_.joinable()) peer_.join();
    }

    asio::io_context io_;
    std::thread peer_;
};

// Reads until the stream ends, keeping the Close the peer received.
void read_to_end(PeerWs& ws, PeerView& view) {
    beast::flat_buffer buffer;
    while (!view.end) ws.read(buffer, view.end);
    view.code = static_cast<int>(ws.reason().code);
    view.reason = std::string(ws.reason().reason.data(), ws.reason().reason.size());
}

TEST_F(WsCloseTest, CloseSendsTheCutReasonAndEndsWithThePeersAnswer) {
    struct Case {
        std::uint16_t code;
        std::string reason;
        std::string seen;
    };
    const std::string euro = "\xe2\x82\xac";
    const Case cases[] = {
        {1000, "bye", "bye"},
        {1002, std::string(200, 'a'), std::string(123, 'a')},
        {1001, std::string(121, 'b') + euro + "tail", std::string(121, 'b')},
        {1000, "", ""},
    };
    for (const auto& c : cases) {
        PeerView view;
        auto ws = accept_server([&](PeerWs& peer) { read_to_end(peer, view); });
        auto future =
            asio::co_spawn(io_, close_ws(*ws, c.code, c.reason, 5000ms), asio::use_future);
        await(future);
        peer_.join();
        EXPECT_EQ(view.end, websocket::error::closed) << view.end.message();
        EXPECT_EQ(view.code, c.code);
        EXPECT_EQ(view.reason, c.seen);
        EXPECT_FALSE(ws->is_open());
    }
}

TEST_F(WsCloseTest, ASilentPeerCostsAtMostTheLimit) {
    std::promise<void> release;
    auto released = release.get_future();
    auto ws = accept_server([&](PeerWs&) { released.wait(); });
    auto future = asio::co_spawn(io_, close_ws(*ws, 1000, "bye", 200ms), asio::use_future);
    await(future);  // the peer still holds its end open
    EXPECT_FALSE(beast::get_lowest_layer(*ws).socket().is_open());
    release.set_value();
    peer_.join();  // before the promise and its future go away
}

TEST_F(WsCloseTest, DrainAnswersThePeersClose) {
    beast::error_code peer_close;
    auto ws = accept_server([&](PeerWs& peer) {
        peer.close({websocket::close_code::going_away, "later"}, peer_close);
    });
    auto task = [&]() -> asio::awaitable<std::string> {
        beast::flat_buffer buffer;
        auto [ec, size] = co_await ws->async_read(buffer, asio::as_tuple(asio::use_awaitable));
        EXPECT_EQ(ec, websocket::error::closed);
        co_await drain_ws_close(*ws, 5000ms);
        const auto& reason = ws->reason().reason;
        co_return std::string(reason.data(), reason.size());
    };
    auto future = asio::co_spawn(io_, task(), asio::use_future);
    EXPECT_EQ(await(future), "later");
    peer_.join();
    EXPECT_FALSE(peer_close) << peer_close.message();  // the peer got its answer
}

TEST_F(WsCloseTest, ClientRoleClosesAndWaitsForTheServer) {
    // Our side is the client; the peer is a blocking Beast server that answers.
    tcp::acceptor acceptor(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    const auto port = acceptor.local_endpoint().port();
    PeerView view;
    peer_ = std::thread([&] {
        asio::io_context io;
        PeerWs ws(io);
        acceptor.accept(ws.next_layer());
        ws.accept();
        read_to_end(ws, view);
    });
    auto task = [&]() -> asio::awaitable<bool> {
        WsPlainStream ws(io_);
        co_await beast::get_lowest_layer(ws).async_connect(
            tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), asio::use_awaitable);
        co_await ws.async_handshake("127.0.0.1", "/", asio::use_awaitable);
        co_await close_ws(ws, 1000, "done", 5000ms);
        co_return ws.is_open();
    };
    auto future = asio::co_spawn(io_, task(), asio::use_future);
    EXPECT_FALSE(await(future));
    peer_.join();
    EXPECT_EQ(view.code, 1000);
    EXPECT_EQ(view.reason, "done");
}

}  // namespace
}  // namespace dravo::net
