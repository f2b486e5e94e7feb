#pragma once
// A load run of the WebSocket transport for the delivery test and the benchmark: N Beast
// clients on 127.0.0.1 join, then the server side sends every client one message per tick for a
// bounded time, as a room does with snapshots. Reports what arrived and the server thread's CPU.

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "dravo/dravo-net/codec/codec_client.h"
#include "dravo/dravo-net/server.h"
#include "lib/sys/cpu_clock.h"

namespace dravo::net::testing {

struct LoadResult {
    /// Messages each client received, in connection order.
    std::vector<std::uint64_t> received;
    /// Ticks the server sent.
    std::uint64_t ticks = 0;
    /// CPU time of the server's runtime thread over the sending period (s).
    double server_cpu_seconds = 0;
    /// Wall time of the sending period (s).
    double wall_seconds = 0;
};

namespace load_detail {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

struct LoadClient : std::enable_shared_from_this<LoadClient> {
    explicit LoadClient(asio::io_context& io) : ws(io) {}
    void read() {
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            self->received.fetch_add(1);
            self->buffer.clear();
            self->read();
        });
    }
    websocket::stream<tcp::socket> ws;
    beast::flat_buffer buffer;
    std::atomic<std::uint64_t> received{0};
};
}  // namespace load_detail

/// Runs `clients` clients for `duration` at `hz` ticks, each tick `message_bytes` per client.
inline LoadResult run_ws_load(int clients, int hz, std::chrono::milliseconds duration,
                              std::size_t message_bytes) {
    using namespace load_detail;
    using Clock = std::chrono::steady_clock;
    asio::io_context server_io;
    auto server_work = asio::make_work_guard(server_io);
    auto started = start_network(server_io, BindAddress{}, std::nullopt);
    if (!started) return {};
    std::thread server_thread([&] { server_io.run(); });

    asio::io_context client_io;
    auto client_work = asio::make_work_guard(client_io);
    std::vector<std::shared_ptr<LoadClient>> peers;
    const auto join = *encode_client_message({ClientMessage::Join{56, "bot"}});
    for (int i = 0; i < clients; ++i) {
        auto peer = std::make_shared<LoadClient>(client_io);
        peer->ws.next_layer().connect(
            {asio::ip::make_address("127.0.0.1"), started->ws_address.port});
        peer->ws.handshake("127.0.0.1", "/");
        peer->ws.binary(true);
        peer->ws.write(asio::buffer(join));
        peers.push_back(peer);
    }
    for (auto& peer : peers) peer->read();
    std::thread client_thread([&] { client_io.run(); });

    // The room's side: the handles in id order, once every client has joined.
    std::map<ConnId, ConnHandle> handles;
    int joined = 0;
    while (joined < clients) {
        auto event = started->events.take_for(std::chrono::milliseconds(5000));
        if (!event) break;
        if (auto* c = std::get_if<NetEvent::Connected>(&event->kind)) {
            handles.emplace(c->conn, std::move(c->handle));
        } else if (event->kind.index() == 1) {
            ++joined;
        }
    }

    LoadResult result;
    const std::vector<std::uint8_t> message(message_bytes, 2);
    std::promise<void> done;
    auto timer = std::make_shared<asio::steady_timer>(server_io);
    const auto tick = std::chrono::microseconds(1000000 / hz);
    const auto start = Clock::now();
    std::chrono::nanoseconds cpu_start{};
    std::function<void()> on_tick;
    on_tick = [&] {
        if (Clock::now() - start >= duration) {
            result.server_cpu_seconds =
                std::chrono::duration<double>(sys::thread_cpu_time() - cpu_start).count();
            done.set_value();
            return;
        }
        for (auto& [conn, handle] : handles) offer_unreliable(handle, message);
        ++result.ticks;
        timer->expires_at(timer->expiry() + tick);
        timer->async_wait([&](boost::system::error_code) { on_tick(); });
    };
    asio::post(server_io, [&] {
        cpu_start = sys::thread_cpu_time();
        timer->expires_after(std::chrono::milliseconds(0));
        on_tick();
    });
    done.get_future().wait();
    result.wall_seconds = std::chrono::duration<double>(Clock::now() - start).count();

    // Let what is on its way arrive.
    const auto settle = Clock::now() + std::chrono::seconds(10);
    for (;;) {
        bool all = true;
        for (auto& peer : peers) all = all && peer->received.load() >= result.ticks;
        if (all || Clock::now() > settle) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (auto& peer : peers) result.received.push_back(peer->received.load());

    client_work.reset();
    client_io.stop();
    client_thread.join();
    asio::post(server_io, [&] { handles.clear(); });
    server_work.reset();
    server_io.stop();
    server_thread.join();
    return result;
}

}  // namespace dravo::net::testing
