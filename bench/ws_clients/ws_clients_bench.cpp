// 200 WebSocket clients on 127.0.0.1 against the game server of this process: 128 join as
// players and 72 as the loopback spectators that the options name. Every client sends one
// input per tick at 30 Hz and reads everything the server sends, for a bounded time. The
// figure is the server thread's CPU time over the wall time (cores; the target is below 1).

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/server_stress/stress_clients.h"
#include "dravo/dravo-net/codec/codec_client.h"
#include "dravo/dravo-net/codec/codec_server.h"
#include "dravo/dravo-server/session/local_server.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

constexpr int players = 128;
constexpr int spectators = 72;
constexpr int tick_hz = 30;
constexpr auto measured = 10s;

// Once the client thread runs, it alone touches a client's stream, buffers, `seq`, `writing` and
// `acked`, so these need no lock. The benchmark's own thread then reads just `welcomed` and
// `received`, which are atomic for that reason.
struct Client : std::enable_shared_from_this<Client> {
    explicit Client(asio::io_context& io) : ws(io) {}

    // Reads every message; a real client decodes them and acknowledges the newest snapshot's
    // tick, without which the server holds its updates back.
    void read() {
        // The handler holds a shared pointer, so the client lives as long as a read is pending.
        // Each completed read starts the next one; an error, such as the socket being closed at
        // shutdown, ends the chain.
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            const auto data = self->buffer.cdata();
            auto message = dravo::net::decode_server_message(
                std::span(static_cast<const std::uint8_t*>(data.data()), data.size()));
            if (message) {
                if (message->kind.index() == 0) self->welcomed = true;
                if (auto* snapshot =
                        std::get_if<dravo::net::server_dto::Snapshot>(&message->kind)) {
                    // Goes out with the next input; until the first snapshot arrives, inputs carry
                    // no acknowledged tick.
                    self->acked = snapshot->update.tick();
                }
            }
            self->received.fetch_add(1, std::memory_order_relaxed);
            // A read appends to the buffer, so without this the next decode would start at the old
            // message.
            self->buffer.clear();
            self->read();
        });
    }

    // One input; skipped while the previous one is still being written.
    void send_input() {
        // A websocket stream allows one asynchronous write at a time, and `out` must stay
        // unchanged until it ends. A skipped tick does not use up a sequence number.
        if (writing || !welcomed) return;
        // `seq` is raised before `move_x` is worked out, and the direction flips every 30 inputs:
        // 1 to 29 give -1, 30 to 59 give 1, 60 to 89 give -1 again.
        dravo::net::InputState input{.seq = ++seq, .move_x = (seq / tick_hz) % 2 ? 1.0f : -1.0f};
        auto bytes =
            dravo::net::encode_client_message({dravo::net::ClientMessage::Input{input, acked}});
        if (!bytes) return;
        out = std::move(*bytes);
        writing = true;
        ws.async_write(
            asio::buffer(out),
            [self = shared_from_this()](beast::error_code, std::size_t) { self->writing = false; });
    }

    websocket::stream<tcp::socket> ws;
    beast::flat_buffer buffer;
    std::vector<std::uint8_t> out;
    std::uint32_t seq = 0;
    bool writing = false;
    std::optional<std::uint32_t> acked;
    std::atomic<bool> welcomed{false};
    std::atomic<std::uint64_t> received{0};
};

void BM_WsClients200At30Hz(benchmark::State& state) {
    auto options = dravo::server::dev_server_options(std::string(TOVLEN_SOURCE_DIR) +
                                                     "/bench/ws_clients/fixture");
    options.watch = false;
    // These names must match the ones that clients from index 128 up join with below: client 128
    // is `watcher0`.
    for (int i = 0; i < spectators; ++i)
        options.room_names.push_back("watcher" + std::to_string(i));
    auto server = dravo::server::start_local_server(options);
    if (!server) {
        state.SkipWithError(server.error().to_string().c_str());
        return;
    }
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), server->ready.ws_addr.port);

    asio::io_context io;
    // Keeps `io.run()` from returning until the shutdown below resets it.
    auto work = asio::make_work_guard(io);
    std::vector<std::shared_ptr<Client>> clients;
    for (int i = 0; i < players + spectators; ++i) {
        auto client = std::make_shared<Client>(io);
        // Set-up waits are bounded: a server that does not answer ends the run with an error.
        beast::error_code ec;
        client->ws.next_layer().connect(endpoint, ec);
        timeval limit{10, 0};
        ::setsockopt(client->ws.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit,
                     sizeof limit);
        if (!ec) client->ws.handshake("127.0.0.1", "/", ec);
        if (ec) {
            state.SkipWithError(
                ("connecting client " + std::to_string(i) + ": " + ec.message()).c_str());
            // A plain return is enough here because the client thread has not started yet. After
            // that point it must be joined first.
            return;
        }
        client->ws.binary(true);
        const std::string name =
            i < players ? "player" + std::to_string(i) : "watcher" + std::to_string(i - players);
        const auto join = dravo::net::encode_client_message(
            {dravo::net::ClientMessage::Join{56, name, std::nullopt, std::nullopt}});
        client->ws.write(asio::buffer(*join));
        clients.push_back(client);
    }
    // The first reads are started before the thread exists, so no two threads use a stream at
    // once.
    for (auto& client : clients) client->read();
    std::thread client_thread([&] { io.run(); });

    // Inputs at the tick rate from the client thread.
    asio::steady_timer timer(io);
    const auto period = std::chrono::microseconds(1'000'000 / tick_hz);
    // The function refers to itself, the timer and the clients by reference, so all of them must
    // outlive the client thread.
    std::function<void()> tick = [&] {
        for (auto& client : clients) client->send_input();
        // Counting from the last expiry instead of from now keeps a late tick from shifting the
        // later ones; the period is 33,333 µs.
        timer.expires_at(timer.expiry() + period);
        timer.async_wait([&](beast::error_code ec) {
            if (!ec) tick();
        });
    };
    // Posted so that the timer and the clients are used on the client thread. Setting the expiry
    // to now gives the first tick a base to add its period to.
    asio::post(io, [&] {
        timer.expires_after(0ms);
        tick();
    });

    // Wait (bounded) for the Welcomes, then measure.
    const auto join_end = std::chrono::steady_clock::now() + 30s;
    auto welcomed = [&] {
        int count = 0;
        for (auto& client : clients) count += client->welcomed ? 1 : 0;
        return count;
    };
    while (welcomed() < players + spectators && std::chrono::steady_clock::now() < join_end) {
        std::this_thread::sleep_for(50ms);
    }
    // May be below 200 if the wait ran out; the run goes on and the `welcomed` counter shows it.
    const int joined = welcomed();

    std::uint64_t received_before = 0;
    for (auto& client : clients) received_before += client->received;
    const auto cpu_before = stress::thread_cpu_time_of("tovlen-server");
    const auto wall_before = std::chrono::steady_clock::now();
    for (auto _ : state) std::this_thread::sleep_for(measured);
    const auto cpu_after = stress::thread_cpu_time_of("tovlen-server");
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    std::uint64_t received_after = 0;
    for (auto& client : clients) received_after += client->received;

    // `io.run()` returns once nothing is pending: the cancelled wait and the reads on closed
    // sockets come back with errors and start nothing new, and the guard is released.
    asio::post(io, [&] {
        timer.cancel();
        for (auto& client : clients) {
            beast::error_code ignored;
            client->ws.next_layer().close(ignored);
        }
        work.reset();
    });
    client_thread.join();

    // Tested after the join, since destroying a thread that is still joinable ends the process.
    if (!cpu_before || !cpu_after) {
        state.SkipWithError("no thread named tovlen-server");
        return;
    }
    // 4 s of CPU time over 10 s of wall time gives 0.4 cores.
    state.counters["server_cores"] =
        std::chrono::duration<double>(*cpu_after - *cpu_before).count() / wall;
    state.counters["welcomed"] = joined;
    // Averaged over all 200 clients, welcomed or not: 60,000 messages in 10 s give 30.
    state.counters["msgs_per_client_s"] =
        static_cast<double>(received_after - received_before) / wall / (players + spectators);
}

// One iteration is the whole 10 s sleep. Real time is reported because the sleeping benchmark
// thread uses almost no CPU time.
BENCHMARK(BM_WsClients200At30Hz)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
