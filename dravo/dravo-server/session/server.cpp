#include "dravo/dravo-server/session/server.h"

#include <signal.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "dravo/dravo-server/certs/cert_renewal.h"
#include "dravo/dravo-server/drafts/checkpoints.h"
#include "dravo/dravo-server/mcp_thread/agent_chat.h"
#include "dravo/dravo-server/mcp_thread/agent_start.h"
#include "dravo/dravo-server/room/ops.h"
#include "dravo/dravo-server/saves/save_traffic.h"
#include "dravo/dravo-server/session/hosted_start.h"
#include "dravo/dravo-server/session/main_loop.h"
#include "dravo/dravo-server/test_feed/hub_view.h"
#include "dravo/dravo-testctl/hub_task.h"
#include "lib/base/hex.h"
#include "lib/luau/runtime/heap_lane.h"
#include "lib/webtransport/session.h"
#include "morva/morva-blocks/host/save_format.h"
#include "morva/morva-moderation/word_lists.h"

namespace dravo::server {
namespace {

namespace asio = boost::asio;

/// The heap lane of the room's script states (`check` takes the same number, so that a script
/// walks its tables there as in the room).
constexpr int k_room_lane = 0;
using tcp = asio::ip::tcp;

// Wakes the waiting main loop from any thread; harmless once the loop is gone.
class Waker {
  public:
    Waker(asio::io_context& io, std::shared_ptr<asio::steady_timer> timer)
        : io_(&io), timer_(timer) {}
    void wake() {
        std::lock_guard lock(mutex_);
        if (io_ == nullptr) return;
        asio::post(*io_, [timer = timer_] {
            if (auto t = timer.lock()) t->cancel();
        });
    }
    void shut() {
        std::lock_guard lock(mutex_);
        io_ = nullptr;
    }

  private:
    std::mutex mutex_;
    asio::io_context* io_;
    std::weak_ptr<asio::steady_timer> timer_;
};

base::Error error_of(const boost::system::error_code& ec) { return base::Error(ec.message()); }

// True when the process was started with `signal` ignored.
bool signal_ignored(int signal) {
    struct sigaction current {};
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// Binds a TCP listener on `address`.
base::Result<tcp::acceptor> bind_tcp(asio::io_context& io, const BindAddress& address) {
    boost::system::error_code ec;
    const auto ip = asio::ip::make_address(address.ip, ec);
    if (ec) return base::fail("{} is not an IP address", address.ip);
    tcp::acceptor acceptor(io);
    const tcp::endpoint endpoint(ip, address.port);
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return base::fail(error_of(ec));
    return acceptor;
}

BindAddress bound_of(const tcp::acceptor& acceptor) {
    boost::system::error_code ec;
    const auto endpoint = acceptor.local_endpoint(ec);
    return BindAddress{endpoint.address().to_string(), endpoint.port()};
}

std::uint64_t world_seed(const ServerOptions& options) {
    if (options.seed) return *options.seed;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return ns < 0 ? 0 : static_cast<std::uint64_t>(ns);
}

std::string joined_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    return out;
}

// The test-control hub, when the options name its address.
struct HubListener {
    std::optional<BindAddress> address;
    std::optional<testctl::TestHub> hub;
};

// Step: binds the test-control hub and starts its accept loop; nothing without its address.
base::Result<HubListener> open_test_hub(asio::io_context& io, const ServerOptions& options) {
    HubListener out;
    if (!options.hub_addr) return out;
    auto acceptor = bind_tcp(io, *options.hub_addr);
    if (!acceptor)
        return base::fail(std::move(acceptor.error()).context("binding the test-control hub"));
    out.address = bound_of(*acceptor);
    out.hub = testctl::TestHub{testctl::random_hub_path()};
    testctl::spawn_hub_accept_loop(io, std::move(*acceptor), *out.hub);
    return out;
}

// Step: what the options and the starting command say about the room: the hosted state (the
// hosted studio's jobs run on this runtime), names, the platform's checkpoints and the room
// settings.
void configure_room(Room& room, ServerInputs& in, asio::io_context& io) {
    const ServerOptions& options = in.options;
    room.hosted = std::move(in.hosted);
    if (room.hosted && room.hosted->platform_link) room.hosted->platform_link->runtime = &io;
    mark_hosted_world(room);
    build_spectator_names(room, options.room_names);
    if (options.platform_checkpoints) {
        install_platform_checkpoints(room, *options.platform_checkpoints);
    }
    room.bots_allowed = options.fill_bots;
    room.voice = options.voice;
    room.host_bot = options.host_bot;
    room.guest_account = options.guest_account;
}

// Step: restores the world save and starts the save writer: on the platform for a hosted
// server that names it, else local; nothing when the game keeps no save.
asio::awaitable<base::Result<void>> open_world_save(Room& room, const ServerOptions& options,
                                                    asio::io_context& io) {
    const auto location = game::save_location(hosted_save_link(options), options.save_folder);
    if (!location || !game::save_block_on(room.host)) co_return base::Result<void>{};
    base::Result<std::optional<std::string>> document;
    // A local save that does not parse is named by its file; a hosted one has no file.
    std::string named;
    if (const auto* local = std::get_if<game::LocalSaves>(&*location)) {
        const auto path = game::world_save_path(*local);
        named = path.string() + ": ";
        document = game::read_save_file(path);
    } else {
        auto loading = load_hosted_world_save(std::get<game::HostedSaves>(*location));
        document = co_await std::move(loading);
    }
    if (!document)
        co_return base::fail(std::move(document.error()).context("loading the world save"));
    std::vector<std::string> restored;
    if (*document) {
        auto parsed = morva::saves::parse_world_save(**document);
        if (!parsed) co_return base::fail(base::Error(named + parsed.error()));
        if (room.host.hooks.save.restore_world) {
            restored = room.host.hooks.save.restore_world(room.host.world, *parsed);
        }
    }
    room.saves = game::RoomSaves{
        *location, game::start_save_writer(io.get_executor(), *location), {}, 0, true};
    print_restore_lines(room, restored);
    co_return base::Result<void>{};
}

// Step: the moderation word lists, when the options name their folder.
base::Result<void> load_room_word_lists(Room& room, const ServerOptions& options) {
    if (!options.word_list_folder) return {};
    auto lists = morva::moderation::load_word_lists(*options.word_list_folder);
    if (!lists) {
        return base::fail(base::Error(fmt::format("moderation lists in {}: {}",
                                                  options.word_list_folder->string(),
                                                  lists.error().to_string())));
    }
    room.word_filter = std::move(*lists);
    install_room_filter(room);
    return {};
}

// Step: the AI agent; its settings without a running MCP thread are dropped.
void start_agent(Room& room, ServerInputs& in, const std::optional<McpThread>& mcp,
                 asio::io_context& io) {
    const ServerOptions& options = in.options;
    if (in.agent && mcp) {
        room.agent = start_agent_chat(std::move(*in.agent), options, mcp->address,
                                      in.hooks.agent_checks, io);
        if (options.new_game_text) start_new_game_from_text(room, *options.new_game_text);
    }
    in.agent.reset();
}

// Step: starts the certificate renewal over the listeners and gives the starting command its
// ready notice (the last word the server says on it).
void announce_ready(ServerInputs& in, asio::io_context& io, const net::NetworkStart& network,
                    const std::shared_ptr<net::Listeners>& handles, const HubListener& hub,
                    net::QueueReceiver<Unit> reloads) {
    RenewalCalls calls;
    // The renewal task only borrows the handles: they belong to the server's task, which
    // closes the endpoint before the runtime goes.
    calls.renew_wt = [weak =
                          std::weak_ptr(handles)](std::uint32_t days) -> base::Result<std::string> {
        auto held = weak.lock();
        if (!held) return base::fail("the server is stopping");
        return net::renew_wt_certificate(held->wt_endpoint, days);
    };
    calls.set_ws = [weak = std::weak_ptr(handles)](const TlsPem& pem) -> base::Result<void> {
        auto held = weak.lock();
        if (!held) return base::fail("the server is stopping");
        return net::set_ws_certificate(*held, pem);
    };
    calls.print = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    auto renewed = start_certificate_renewal(io, std::move(calls), in.options.tls_files, in.tls);
    ServerReady ready{base::hex_string(network.wt_hash),
                      network.ws_address,
                      network.wt_address,
                      hub.address,
                      hub.hub ? hub.hub->path : std::string(),
                      std::move(reloads),
                      std::move(renewed)};
    in.notice.offer(std::move(ready));
    in.notice = {};
}

// Step: the main loop's sources (standard input under host control, reload notices while
// watching, the starting command's stop, the network's events and the studio's asks), each
// waking the waiting loop.
LoopSources loop_sources(const Room& room, ServerInputs& in, net::EventReceiver events,
                         std::optional<McpThread>& mcp,
                         std::optional<net::QueueSender<Unit>> reload_notice,
                         const std::shared_ptr<Waker>& waker, std::shared_ptr<bool> interrupted) {
    const ServerOptions& options = in.options;
    const auto now = TickInterval::Clock::now();
    LoopSources sources{TickInterval::for_rate(room.host.world.tick_hz, now)};
    sources.interrupted = std::move(interrupted);
    if (options.hosted && options.hosted->host_control) {
        sources.stdin_reader = spawn_stdin_reader();
        sources.stdin_reader->closed.set_notify([waker] { waker->wake(); });
        sources.stdin_reader->bots.set_notify([waker] { waker->wake(); });
    }
    if (options.watch) {
        sources.reload_notice = std::move(reload_notice);
        sources.reload = TickInterval(std::chrono::milliseconds(150), now);
    }
    if (in.stop_request) {
        sources.stop_request = std::move(in.stop_request);
        sources.stop_request->set_notify([waker] { waker->wake(); });
    }
    sources.events = std::move(events);
    sources.events.set_notify([waker] { waker->wake(); });
    if (mcp) {
        sources.asks = std::move(mcp->asks);
        sources.asks->set_notify([waker] { waker->wake(); });
        sources.pace.wake = [waker] { waker->wake(); };
    }
    return sources;
}

// Step: runs loop steps until one stops the server, waiting on the timer between them; gives
// the way out.
asio::awaitable<StopPath> run_main_loop(Room& room, LoopSources& sources,
                                        asio::steady_timer& timer) {
    for (;;) {
        const LoopStep step = loop_step(room, sources, TickInterval::Clock::now());
        if (step.stop) co_return *step.stop;
        if (step.handled && !step.ticked) continue;
        // After a tick the runtime always gets a turn: a timer that is already due completes
        // only after the network and signal work the runtime found ready, however long the
        // ticks take.
        timer.expires_at(step.ticked ? TickInterval::Clock::now() : next_deadline(sources));
        boost::system::error_code wait_error;
        co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, wait_error));
    }
}

// Starts the server's parts in order (each failure is the notice and ends the task), runs
// the main loop, then takes the way out it chose and closes what is still open.
asio::awaitable<void> server_main(ServerInputs in, asio::io_context& io) {
    const ServerOptions& options = in.options;
    const auto fail = [&](base::Error error) {
        in.notice.offer(std::unexpected(std::move(error)));
    };

    // Ctrl+C is the server's from the start, so that one pressed during start-up stops it
    // once the loop runs instead of ending the process. A service manager's or container's
    // stop (SIGTERM) and a closed terminal (SIGHUP) take the same way out: the final saves are
    // made and every client gets its Close. A hang-up that the starting shell ignores (nohup)
    // stays ignored.
    auto timer = std::make_shared<asio::steady_timer>(io);
    auto waker = std::make_shared<Waker>(io, timer);
    auto interrupted = std::make_shared<bool>(false);
    asio::signal_set interrupt(io, SIGINT, SIGTERM);
    if (!signal_ignored(SIGHUP)) interrupt.add(SIGHUP);
    interrupt.async_wait([interrupted, waker](const boost::system::error_code& e, int) {
        if (e) return;
        *interrupted = true;
        waker->wake();
    });

    auto hub = open_test_hub(io, options);
    if (!hub) {
        fail(std::move(hub.error()));
        co_return;
    }
    const std::uint64_t seed = world_seed(options);
    auto mcp = spawn_mcp_thread(options, in.hooks.serve_mcp);
    if (!mcp) {
        fail(std::move(mcp.error()));
        co_return;
    }
    // The room's script states, and every rebuild's, lie in the lane this thread holds for the
    // room's life, so that no other thread's states ever move them. Where another thread of
    // the process holds it, the room runs without one and a warning says so.
    auto lane = luau::take_lane_or_warn(k_room_lane, "the room");
    auto built = room_new(std::move(in.package), options.game_folder, seed, options.studio_token,
                          options.watch, options.tell_warnings, lane ? &*lane : nullptr);
    if (!built) {
        fail(base::Error(joined_lines(built.error())));
        co_return;
    }
    Room room = std::move(*built);
    if (hub->hub) attach_test_hub(room, *hub->hub);
    configure_room(room, in, io);
    if (auto saved = co_await open_world_save(room, options, io); !saved) {
        fail(std::move(saved.error()));
        co_return;
    }
    // Platform services: their links on a hosted server, the local leaderboards and trade
    // lines otherwise.
    open_platform_services(room, options, io);
    if (auto lists = load_room_word_lists(room, options); !lists) {
        fail(std::move(lists.error()));
        co_return;
    }
    start_agent(room, in, *mcp, io);
    auto network =
        net::start_network(io, options.ws_addr, options.wt_addr, in.tls, in.hooks.net_limits);
    if (!network) {
        fail(std::move(network.error()).context("binding the listeners"));
        co_return;
    }
    // The accept loops hold the senders now: the channel closes when they all have gone.
    network->sink = {};
    auto handles = std::make_shared<net::Listeners>(std::move(network->listeners));
    auto [reload_tx, reload_rx] = net::QueueReceiver<Unit>::make(1);
    // Without watching the reload channel closes before the notice, so that the starting
    // command finds it closed as soon as it has the notice.
    if (!options.watch) reload_tx = {};
    announce_ready(in, io, *network, handles, *hub, std::move(reload_rx));

    LoopSources sources = loop_sources(room, in, std::move(network->events), *mcp,
                                       std::move(reload_tx), waker, interrupted);
    const StopPath path = co_await run_main_loop(room, sources, *timer);
    const bool draft_lost = co_await run_stop_path(room, path);
    // The connections still open close, each with its closed line.
    co_await close_connections(room, sources, *timer);
    handles->wt_endpoint->close();
    waker->shut();
    boost::system::error_code cancel_error;
    interrupt.cancel(cancel_error);
    sources = LoopSources{sources.tick};
    const bool host_control = options.hosted && options.hosted->host_control;
    if (draft_lost && host_control) {
        std::fflush(stdout);
        std::_Exit(3);
    }
}

}  // namespace

std::string address_text(const BindAddress& address) {
    if (address.ip.find(':') != std::string::npos) {
        return fmt::format("[{}]:{}", address.ip, address.port);
    }
    return fmt::format("{}:{}", address.ip, address.port);
}

void run_server(ServerInputs inputs) {
    std::unique_ptr<asio::io_context> io;
    try {
        io = std::make_unique<asio::io_context>(1);
    } catch (const std::exception& error) {
        inputs.notice.offer(
            std::unexpected(base::Error(error.what()).context("building the server runtime")));
        return;
    }
    // A failure that escapes the server's work ends the thread through the catch below.
    std::exception_ptr failure;
    asio::co_spawn(*io, server_main(std::move(inputs), *io),
                   [&io, &failure](std::exception_ptr thrown) {
                       failure = thrown;
                       io->stop();
                   });
    io->run();
    if (failure) std::rethrow_exception(failure);
}

void server_thread_main(ServerInputs inputs, net::QueueSender<Unit> ended) {
    try {
        run_server(std::move(inputs));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: the server stopped: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "error: the server stopped\n");
    }
    (void)ended;
}

}  // namespace dravo::server
