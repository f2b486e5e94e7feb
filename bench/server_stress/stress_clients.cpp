/*
 * Drives a game server over real WebSockets on the loopback and reads back how it copes. A Joiner
 * makes one blocking join and times it; a Crowd joins many clients one by one on the caller's
 * thread, then shares them among lanes, each an io_context run by one thread that reads snapshots
 * and sends inputs on a timer. Client state belongs to its lane's thread, except the atomic
 * welcomed flag and the tally under its mutex, which the caller polls. MetricsLines diverts stderr
 * through a pipe to pick out the server's tick times, so it must exist before the lines it should
 * catch are printed.
 */
#include "bench/server_stress/stress_clients.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <regex>

#include "dravo/dravo-net/codec/codec_client.h"
#include "dravo/dravo-net/codec/codec_server.h"
#include "dravo/dravo-server/room/join.h"

namespace stress {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

std::vector<std::uint8_t> join_message(const std::string& name) {
    return *dravo::net::encode_client_message({dravo::net::ClientMessage::Join{
        dravo::server::protocol_version, name, std::nullopt, std::nullopt}});
}

// Connects `ws` to 127.0.0.1:`port` and upgrades, every read bounded by 10 s.
std::optional<std::string> open(websocket::stream<tcp::socket>& ws, std::uint16_t port) {
    beast::error_code ec;
    ws.next_layer().connect({asio::ip::make_address("127.0.0.1"), port}, ec);
    if (ec) return "connecting: " + ec.message();
    timeval limit{10, 0};
    ::setsockopt(ws.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ws.handshake("127.0.0.1:" + std::to_string(port), "/", ec);
    if (ec) return "upgrading: " + ec.message();
    // Later writes on this stream go out as binary messages, which the encoded client messages
    // are.
    ws.binary(true);
    return std::nullopt;
}

}  // namespace

// The context is declared before the stream built on it, so it is destroyed after it. It is never
// run: a Joiner uses blocking calls only.
struct Joiner::Impl {
    asio::io_context io;
    websocket::stream<tcp::socket> ws{io};
    std::uint16_t port = 0;
};

Joiner::Joiner(std::uint16_t port) : impl_(std::make_unique<Impl>()) { impl_->port = port; }

// The shutdown comes first because it ends a read the reader thread is blocked in; joining before
// it could wait forever. The join must in turn finish before impl_ is freed, since the thread
// holds a plain pointer to it.
Joiner::~Joiner() {
    beast::error_code ignored;
    impl_->ws.next_layer().shutdown(tcp::socket::shutdown_both, ignored);
    if (reader_.joinable()) reader_.join();
}

std::expected<Admission, std::string> Joiner::join(const std::string& name) {
    // Taken before the connect, so both durations of the admission include connecting and the
    // upgrade.
    const auto start = Clock::now();
    if (auto failed = open(impl_->ws, impl_->port)) return std::unexpected(*failed);
    beast::error_code ec;
    impl_->ws.write(asio::buffer(join_message(name)), ec);
    if (ec) return std::unexpected("joining: " + ec.message());
    Admission admission;
    std::optional<std::uint32_t> bundle_len;
    std::uint32_t bundle_got = 0;
    beast::flat_buffer buffer;
    // Runs until the Welcome has named the bundle's length and that many bytes have come. For a
    // length of 100,000, chunks of 65,536 and 34,464 bytes end it at the second; a length of 0
    // ends it at the Welcome itself.
    while (!bundle_len || bundle_got < *bundle_len) {
        buffer.clear();
        impl_->ws.read(buffer, ec);
        if (ec) return std::unexpected("reading: " + ec.message());
        const auto data = buffer.cdata();
        auto message = dravo::net::decode_server_message(
            std::span(static_cast<const std::uint8_t*>(data.data()), data.size()));
        // A message that does not decode is passed over, not treated as a failed join.
        if (!message) continue;
        if (auto* welcome = std::get_if<dravo::net::server_dto::Welcome>(&message->kind)) {
            admission.welcome = Clock::now() - start;
            bundle_len = welcome->bundle_len;
        } else if (auto* kick = std::get_if<dravo::net::server_msg::Kick>(&message->kind)) {
            return std::unexpected("kicked: " + kick->reason);
        } else if (auto* chunk = std::get_if<dravo::net::server_msg::BundleChunk>(&message->kind)) {
            bundle_got += static_cast<std::uint32_t>(chunk->data.size());
        }
    }
    admission.bundle = Clock::now() - start;
    return admission;
}

// Reads and discards what the server sends, on a thread of its own. Call it once, and only after
// join() has returned: both read the same stream, and assigning over a running std::thread
// terminates the program.
void Joiner::keep_reading() {
    reader_ = std::thread([impl = impl_.get()] {
        beast::flat_buffer buffer;
        beast::error_code ec;
        while (!ec) {
            buffer.clear();
            impl->ws.read(buffer, ec);
            // These codes mean only that nothing has arrived yet, so they are cleared and the loop
            // goes on. Other errors, such as the one after the destructor's shutdown, end the
            // thread.
            if (ec == beast::error::timeout || ec == asio::error::would_block ||
                ec == asio::error::try_again) {
                ec = {};
            }
        }
    });
}

// One client of the crowd.
struct CrowdClient : std::enable_shared_from_this<CrowdClient> {
    explicit CrowdClient(asio::io_context& io) : ws(io) {}

    // Keeps one read pending by starting the next from the handler of the last. The handler's
    // shared pointer keeps the client alive meanwhile; an error returns without a new read, which
    // is how closing the socket ends the chain.
    void read() {
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            const auto data = self->buffer.cdata();
            auto message = dravo::net::decode_server_message(
                std::span(static_cast<const std::uint8_t*>(data.data()), data.size()));
            if (message) {
                if (std::holds_alternative<dravo::net::server_dto::Welcome>(message->kind)) {
                    self->welcomed = true;
                }
                if (auto* snapshot =
                        std::get_if<dravo::net::server_dto::Snapshot>(&message->kind)) {
                    self->acked = snapshot->update.tick();
                    const auto now = Clock::now();
                    std::lock_guard lock(self->tally_mutex);
                    // The first snapshot has no predecessor and gives no gap. last_snapshot lies
                    // outside the tally, so a gap that spans a take_tallies() still counts, in the
                    // new tally: snapshots at 0 and 33 ms with a take at 20 ms record 33 ms there.
                    if (self->last_snapshot) {
                        const double gap =
                            std::chrono::duration<double, std::milli>(now - *self->last_snapshot)
                                .count();
                        self->tally.longest_gap_ms = std::max(self->tally.longest_gap_ms, gap);
                    }
                    // The count is zero again after each take, so first_tick is then set anew by
                    // the next snapshot.
                    if (self->tally.snapshots++ == 0) self->tally.first_tick = self->acked.value();
                    self->tally.last_tick = self->acked.value();
                    self->last_snapshot = now;
                }
            }
            // async_read appends to the buffer, so the old message must go before the next read.
            self->buffer.clear();
            self->read();
        });
    }

    // One input; skipped while the last one is still being written.
    void send_input(std::uint32_t tick_hz) {
        // A WebSocket stream allows one pending write at a time. The flag needs no lock, as inputs
        // and write handlers both run on the lane's thread.
        if (writing || !welcomed) return;
        ++seq;
        // The direction flips after every tick_hz inputs: at 30, seq 1 to 29 moves by -1, 30 to 59
        // by +1, 60 to 89 by -1 again.
        dravo::net::InputState input{.seq = seq, .move_x = (seq / tick_hz) % 2 ? 1.0f : -1.0f};
        auto bytes =
            dravo::net::encode_client_message({dravo::net::ClientMessage::Input{input, acked}});
        if (!bytes) return;
        // async_write does not copy the bytes, so they stay in a member until the handler has run.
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
    std::optional<Clock::time_point> last_snapshot;
    std::atomic<bool> welcomed{false};
    std::mutex tally_mutex;
    ClientTally tally;
};

// One thread of the crowd: its context, its clients and the timer of their inputs.
struct CrowdLane {
    asio::io_context io;
    // Keeps run() from returning while no handler is pending; the stop resets it.
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    std::vector<std::shared_ptr<CrowdClient>> clients;
    asio::steady_timer timer{io};
    std::shared_ptr<std::function<void()>> tick;
    // Set on the lane's thread by the stop: a tick whose wait had already ended when the
    // timer was cancelled must not arm it again, or the context never runs out of work.
    bool stopping = false;
    std::thread thread;
};

struct Crowd::Impl {
    // Declared before `clients`, so destroyed after it: the sockets those clients hold refer to
    // the lanes' contexts.
    std::vector<std::unique_ptr<CrowdLane>> lanes;
    // Every client in join order.
    std::vector<std::shared_ptr<CrowdClient>> clients;
};

// The joins finish before any lane thread starts, so no socket is used by two threads at once. A
// client that cannot connect sets error_ and ends the joining, yet the lanes still start with the
// clients joined so far. Welcomes are read only by the lanes, hence the need to poll welcomed()
// afterwards.
Crowd::Crowd(std::uint16_t port, int players, int spectators, std::uint32_t tick_hz, int threads)
    : impl_(std::make_unique<Impl>()) {
    for (int i = 0; i < std::max(threads, 1); ++i) {
        impl_->lanes.push_back(std::make_unique<CrowdLane>());
    }
    for (int i = 0; i < players + spectators; ++i) {
        // Clients are dealt out in turn: with 4 lanes, client 5 goes to lane 1.
        CrowdLane& lane = *impl_->lanes[static_cast<std::size_t>(i) % impl_->lanes.size()];
        auto client = std::make_shared<CrowdClient>(lane.io);
        if (auto failed = open(client->ws, port)) {
            error_ = "client " + std::to_string(i) + ": " + *failed;
            break;
        }
        // With 128 players, client 130 is watcher2. BM_ObbyWith200Clients lists these watcher
        // names in its room_names.
        const std::string name =
            i < players ? "player" + std::to_string(i) : "watcher" + std::to_string(i - players);
        client->ws.write(asio::buffer(join_message(name)));
        lane.clients.push_back(client);
        impl_->clients.push_back(std::move(client));
    }
    const auto period = std::chrono::microseconds(1'000'000 / std::max<std::uint32_t>(tick_hz, 1));
    for (auto& owned : impl_->lanes) {
        CrowdLane* lane = owned.get();
        for (auto& client : lane->clients) client->read();
        lane->tick = std::make_shared<std::function<void()>>();
        *lane->tick = [lane, period, tick_hz] {
            if (lane->stopping) return;
            for (auto& client : lane->clients) client->send_input(tick_hz);
            // Counted from the last expiry, not from now, so a late tick does not shift the
            // schedule. At 30 Hz the period is 33,333 µs; a tick due at 33 ms but run at 43 ms is
            // still followed by one due at about 67 ms.
            lane->timer.expires_at(lane->timer.expiry() + period);
            lane->timer.async_wait([lane](beast::error_code ec) {
                if (!ec) (*lane->tick)();
            });
        };
        // Sets the expiry to now, the base from which the first tick adds its period.
        lane->timer.expires_after(std::chrono::milliseconds(0));
        asio::post(lane->io, [lane] { (*lane->tick)(); });
        lane->thread = std::thread([lane] { lane->io.run(); });
    }
}

// Each lane is stopped by a handler on its own thread, where its sockets and timer are used.
// Closing the sockets fails the pending reads, and with the timer cancelled and the work guard
// gone, run() returns. The handlers are posted to all lanes before the first join, so that the
// lanes stop side by side.
Crowd::~Crowd() {
    for (auto& owned : impl_->lanes) {
        CrowdLane* lane = owned.get();
        asio::post(lane->io, [lane] {
            lane->stopping = true;
            lane->timer.cancel();
            for (auto& client : lane->clients) {
                beast::error_code ignored;
                client->ws.next_layer().close(ignored);
            }
            lane->work.reset();
        });
    }
    for (auto& lane : impl_->lanes) lane->thread.join();
    // The tick functions name their lanes; they go with them.
    for (auto& lane : impl_->lanes) lane->tick.reset();
}

// May be called while the lanes run: the flags are atomic and the client list no longer changes
// after the constructor.
int Crowd::welcomed() const {
    int count = 0;
    for (const auto& client : impl_->clients) count += client->welcomed ? 1 : 0;
    return count;
}

// Resets whole tallies, not just the gaps, so a call whose result is dropped starts a new
// measuring window. Gives 0 if no client has recorded a gap since the last take.
double Crowd::take_longest_gap_ms() {
    double longest = 0;
    for (const ClientTally& tally : take_tallies()) {
        longest = std::max(longest, tally.longest_gap_ms);
    }
    return longest;
}

// In join order, players before spectators. Clients are locked one after another, so the tallies
// are not from one single instant.
std::vector<ClientTally> Crowd::take_tallies() {
    std::vector<ClientTally> out;
    for (auto& client : impl_->clients) {
        std::lock_guard lock(client->tally_mutex);
        out.push_back(std::exchange(client->tally, {}));
    }
    return out;
}

struct MetricsLines::Impl {
    // Stays -1 if stderr was not diverted, which tells the destructor that there is nothing to
    // undo.
    int saved_stderr = -1;
    int pipe_read = -1;
    std::thread reader;
    mutable std::mutex mutex;
    std::vector<std::pair<double, double>> ticks;
    std::vector<std::uint64_t> dropped;
};

MetricsLines::MetricsLines() : impl_(std::make_unique<Impl>()) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    // Text already buffered goes to the real stderr before descriptor 2 changes.
    std::fflush(stderr);
    // Once descriptor 2 is the pipe's write end, the extra copy in fds[1] must be closed, or the
    // reader would never see the end of the pipe.
    impl_->saved_stderr = ::dup(2);
    ::dup2(fds[1], 2);
    ::close(fds[1]);
    impl_->pipe_read = fds[0];
    impl_->reader = std::thread([impl = impl_.get()] {
        // A line with "metrics: tick p50=1200µs p99=4500µs" yields the pair (1200, 4500), in
        // microseconds; the benches divide by 1000 for milliseconds.
        static const std::regex line(R"(metrics: tick p50=(\d+)µs p99=(\d+)µs)");
        static const std::regex dropped(R"(; dropped (\d+) unreliable for a full queue)");
        std::string pending;
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::read(impl->pipe_read, chunk, sizeof chunk);
            if (n <= 0) break;
            (void)!::write(impl->saved_stderr, chunk, static_cast<std::size_t>(n));
            pending.append(chunk, static_cast<std::size_t>(n));
            // A read may end in the middle of a line, so only text up to a newline is parsed and
            // the rest waits in `pending`.
            for (auto end = pending.find('\n'); end != std::string::npos;
                 end = pending.find('\n')) {
                std::smatch match;
                // A named copy, because the match holds iterators into it while its groups are
                // read.
                const std::string text = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (std::regex_search(text, match, line)) {
                    std::lock_guard lock(impl->mutex);
                    impl->ticks.emplace_back(std::stod(match[1]), std::stod(match[2]));
                    // The second search overwrites `match`, so it comes after the times are
                    // stored. A line without a dropped count adds 0, which keeps both lists
                    // aligned by index.
                    impl->dropped.push_back(
                        std::regex_search(text, match, dropped) ? std::stoull(match[1]) : 0);
                }
            }
        }
    });
}

MetricsLines::~MetricsLines() {
    if (impl_->saved_stderr < 0) return;
    // The flush sends the last text into the pipe; restoring descriptor 2 then closes this
    // process's write end, and the reader drains what is left and stops. The descriptors it uses
    // are closed only after the join.
    std::fflush(stderr);
    ::dup2(impl_->saved_stderr, 2);
    impl_->reader.join();
    ::close(impl_->pipe_read);
    ::close(impl_->saved_stderr);
}

// Entries are only ever appended, so a size noted earlier still marks where the later windows
// begin.
std::vector<std::pair<double, double>> MetricsLines::ticks() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->ticks;
}

std::vector<std::uint64_t> MetricsLines::dropped() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->dropped;
}

// Gives the CPU time of the first thread found with this name, or nothing if none matches or its
// clock cannot be read. Linux keeps at most 15 characters of a thread's name, and the extraction
// stops at a space, so a longer or spaced name does not match.
std::optional<std::chrono::nanoseconds> thread_cpu_time_of(const std::string& name) {
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks) return std::nullopt;
    std::optional<std::chrono::nanoseconds> found;
    while (dirent* entry = ::readdir(tasks)) {
        std::string comm;
        std::ifstream(std::string("/proc/self/task/") + entry->d_name + "/comm") >> comm;
        if (comm != name) continue;
        // The clock id of a thread's CPU clock, as the kernel numbers them (scheduler clock of
        // one thread).
        const pid_t tid = static_cast<pid_t>(std::stol(entry->d_name));
        // For thread 1000, ~1000 is -1001, shifted by three bits -8008, and with the 6 set -8002.
        const clockid_t clock = (~static_cast<clockid_t>(tid) << 3) | 6;
        timespec used{};
        if (::clock_gettime(clock, &used) == 0) {
            found = std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
        }
        break;
    }
    ::closedir(tasks);
    return found;
}

}  // namespace stress
