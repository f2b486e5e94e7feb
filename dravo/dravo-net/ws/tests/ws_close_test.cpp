// The WebSocket close procedure on its own, in both roles, against Beast peers on 127.0.0.1: a
// peer that answers, one that never does, one that ends the stream just as the limit runs out,
// and the limit on the answer to a peer's Close.

#include <gtest/gtest.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "dravo/dravo-net/tests/run_io.h"
#include "dravo/dravo-net/ws/ws_close_procedure.h"
#include "dravo/dravo-net/ws/ws_peer_close.h"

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
    std::unique_ptr<WsWatchedPlainStream> accept_server(std::function<void(PeerWs&)> peer) {
        tcp::acceptor acceptor(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        const auto port = acceptor.local_endpoint().port();
        peer_ = std::thread([port, peer = std::move(peer)] {
            asio::io_context io;
            PeerWs ws(io);
            ws.next_layer().connect({asio::ip::make_address("127.0.0.1"), port});
            ws.handshake("127.0.0.1", "/");
            peer(ws);
        });
        auto task = [&]() -> asio::awaitable<std::unique_ptr<WsWatchedPlainStream>> {
            auto socket = co_await acceptor.async_accept(asio::use_awaitable);
            auto ws = std::make_unique<WsWatchedPlainStream>(std::move(socket));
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
    EXPECT_FALSE(lowest_socket(*ws).is_open());
    release.set_value();
    peer_.join();  // before the promise and its future go away
}

// The close ends in the very turn its limit runs out. The peer reads the Close, never answers
// it and ends the stream while this side's runtime stands still, until the limit has passed;
// then the runtime takes up the end of the stream and the expired limit in one pass, the
// stream's end first. The close returns and the stream is dropped at once, with the limit's
// handler already queued and beyond cancelling: that handler must leave the stream alone
// (under ASan, touching it shows as a use after free). A round whose limit ran out before the
// peer's end (a starved peer thread) is not this case and is run again, with twice the limit,
// so that a loaded machine still gets its rounds.
TEST_F(WsCloseTest, AStreamEndedAsTheLimitRunsOutIsLeftAlone) {
    std::chrono::milliseconds limit = 300ms;
    int rounds = 0;
    for (int attempt = 0; attempt < 20 && rounds < 3; ++attempt) {
        std::promise<void> got_close;
        auto closed = got_close.get_future();
        std::promise<void> end_now;
        auto ending = end_now.get_future();
        auto ws = accept_server([&](PeerWs& peer) {
            // The Close of 1000 "bye" (7 bytes, unmasked), read raw and never answered.
            std::uint8_t frame[7];
            beast::error_code ec;
            asio::read(peer.next_layer(), asio::buffer(frame), ec);
            got_close.set_value();
            ending.wait();
            peer.next_layer().close(ec);
        });
        bool done = false;
        auto task = [&]() -> asio::awaitable<void> {
            co_await close_ws(*ws, 1000, "bye", limit);
            ws.reset();
            done = true;
        };
        asio::co_spawn(io_, task(), asio::detached);
        // Only handlers that are ready run: the Close goes out, and the close waits in its
        // read for the answer.
        while (closed.wait_for(0s) != std::future_status::ready) {
            io_.restart();
            io_.poll();
            std::this_thread::sleep_for(1ms);
        }
        io_.restart();
        io_.poll();
        const auto expired = std::chrono::steady_clock::now() + limit + 100ms;
        end_now.set_value();
        peer_.join();
        if (done) {
            limit = std::min(limit * 2, std::chrono::milliseconds(4800));
            continue;
        }
        std::this_thread::sleep_until(expired);
        run_until([&] { return done; });
        io_.restart();
        io_.poll();  // the limit's handler, if it is still queued
        ++rounds;
    }
    EXPECT_EQ(rounds, 3);
}

// A peer that sends its Close and then holds its end of the stream open: the read answers the
// Close and shuts this side's sending, and the peer-close limit ends the stream once its time
// has passed.
TEST_F(WsCloseTest, APeersCloseIsAnsweredAndTheStreamEndedWithinTheLimit) {
    std::vector<std::uint8_t> seen;
    std::promise<void> release;
    auto released = release.get_future();
    auto ws = accept_server([&](PeerWs& peer) {
        // Close 1001 "later", masked with zeros, then every byte until this side's sending ends.
        const std::uint8_t close[] = {0x88, 0x87, 0, 0, 0, 0, 0x03, 0xE9, 'l', 'a', 't', 'e', 'r'};
        asio::write(peer.next_layer(), asio::buffer(close));
        beast::error_code ec;
        std::uint8_t chunk[64];
        while (!ec) {
            const std::size_t n = peer.next_layer().read_some(asio::buffer(chunk), ec);
            seen.insert(seen.end(), chunk, chunk + n);
        }
        released.wait();
    });
    PeerCloseLimit<WsWatchedPlainStream> limit(*ws, 200ms);
    limit.watch();
    auto task = [&]() -> asio::awaitable<std::string> {
        beast::flat_buffer buffer;
        auto [ec, size] = co_await ws->async_read(buffer, asio::as_tuple(asio::use_awaitable));
        EXPECT_TRUE(ec);  // the limit, not the peer, ended the stream
        const auto& reason = ws->reason().reason;
        co_return std::string(reason.data(), reason.size());
    };
    auto future = asio::co_spawn(io_, task(), asio::use_future);
    EXPECT_EQ(await(future), "later");
    EXPECT_TRUE(limit.peer_closed());
    EXPECT_FALSE(lowest_socket(*ws).is_open());
    release.set_value();
    peer_.join();
    // The answer: Close 1001, unmasked.
    EXPECT_EQ(seen, (std::vector<std::uint8_t>{0x88, 0x02, 0x03, 0xE9}));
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
        WsWatchedPlainStream ws(io_);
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
