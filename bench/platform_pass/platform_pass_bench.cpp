// The platform pass (`serve_platform_requests`) of a hosted room with 50 joined players, each
// with an account: with nothing to do, and with 600 trades queued, which the pass turns into
// three batches of trade logs and three started tasks. The tasks never run: the runtime they
// were started on is replaced, untimed, after each pass.

#include <benchmark/benchmark.h>

#include <boost/asio/io_context.hpp>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "bench/bench_text.h"
#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-server/commerce/platform_requests.h"
#include "dravo/dravo-server/room/room.h"
#include "dravo/dravo-server/session/hosted_start.h"
#include "lib/luau/runtime/heap_lane.h"
#include "morva/morva-world/package/validate.h"

namespace {

using namespace dravo;

// A game folder of its own with the blocks of the platform services.
std::filesystem::path bench_folder() {
    const auto dir = std::filesystem::temp_directory_path() / "tovlen-bench-platform-pass";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "tovlen.toml")
        << "name = \"bench\"\nengine_api = 1\ntick_hz = 30\nmax_players = 64\n"
           "[blocks.commerce]\nversion = \"1\"\n[blocks.inventory]\nversion = \"1\"\n"
           "[blocks.trading]\nversion = \"1\"\n[blocks.leaderboards]\nversion = \"1\"\n"
           "[blocks.billboards]\nversion = \"1\"\n";
    std::ofstream(dir / "scene.json") << R"({ "entities": [] })";
    return dir;
}

struct BenchRoom {
    BenchRoom() {
        const auto folder = bench_folder();
        auto loaded =
            package::load_package_folder(folder, morva::world::package::package_load_options());
        if (!loaded) std::abort();
        // The room's states lie in the lane of the running thread, as a served room's do.
        thread_local const auto lane = luau::HeapLane::take(0);
        auto built = server::room_new(std::move(loaded->package), folder, 1, std::nullopt, false,
                                      true, lane ? &*lane : nullptr);
        if (!built) std::abort();
        room = std::move(*built);
        for (int i = 0; i < 50; ++i) {
            auto registration = net::register_connection(sink, std::nullopt, false);
            auto event = events.try_take();
            auto joined = game::join_player(room.host, {bench::numbered("p", i), ""});
            if (!joined) std::abort();
            server::Session session;
            session.handle = std::move(std::get<net::NetEvent::Connected>(event->kind).handle);
            server::SessionPlayer player;
            player.profile.account = 1000 + i;
            player.player_id = joined->first;
            player.entity = joined->second;
            session.player = player;
            entities.push_back(joined->second);
            room.sessions[registration.conn] = std::move(session);
            outs[registration.conn] = std::move(registration.out);
        }
        room.host.hooks.trading.take_trades = [this](morva::world::World&,
                                                     std::optional<std::size_t> n) {
            std::vector<morva::blocks::PendingTrade> out;
            while (!trades.empty() && (!n || out.size() < *n)) {
                out.push_back(std::move(trades.front()));
                trades.pop_front();
            }
            return out;
        };
        server::ServerOptions options = server::default_server_options();
        // Nothing listens there: no task ever runs in the timed part.
        options.hosted = server::HostOptions{
            .game = "g", .platform = "http://127.0.0.1:9", .platform_token = "t"};
        room.hosted = server::HostedState{};
        server::open_platform_services(room, options, *runtime);
        // The first pass starts the first receipts poll; afterwards no poll is due while it is
        // out, which it stays.
        server::serve_platform_requests(room, 1);
        fresh_runtime();
    }

    void queue_trades(int n) {
        for (int i = 0; i < n; ++i) {
            const auto a = entities[static_cast<std::size_t>(i) % entities.size()];
            const auto b = entities[static_cast<std::size_t>(i + 1) % entities.size()];
            trades.push_back({{{"sword", 2, morva::blocks::TradeGoodKind::Item}},
                              {{"", 10, morva::blocks::TradeGoodKind::Coins}},
                              a,
                              b,
                              0,
                              morva::blocks::TradeKind::Trade});
        }
    }

    // Drops the tasks started so far without running them.
    void fresh_runtime() {
        runtime = std::make_unique<boost::asio::io_context>();
        room.services.runtime = runtime.get();
    }

    std::pair<net::EventSink, net::EventReceiver> channel = net::make_event_channel();
    net::EventSink& sink = channel.first;
    net::EventReceiver& events = channel.second;
    std::unique_ptr<boost::asio::io_context> runtime = std::make_unique<boost::asio::io_context>();
    server::Room room;
    std::map<net::ConnId, net::QueueReceiver<net::Outbound>> outs;
    std::vector<std::uint32_t> entities;
    std::deque<morva::blocks::PendingTrade> trades;
};

void BM_PlatformPassIdle50Players(benchmark::State& state) {
    BenchRoom bench;
    std::uint32_t tick = 2;
    for (auto _ : state) server::serve_platform_requests(bench.room, tick++);
}
BENCHMARK(BM_PlatformPassIdle50Players)->Unit(benchmark::kMicrosecond);

void BM_PlatformPass600Trades(benchmark::State& state) {
    BenchRoom bench;
    std::uint32_t tick = 2;
    for (auto _ : state) {
        state.PauseTiming();
        bench.fresh_runtime();
        bench.queue_trades(600);
        state.ResumeTiming();
        server::serve_platform_requests(bench.room, tick++);
    }
}
BENCHMARK(BM_PlatformPass600Trades)->Unit(benchmark::kMicrosecond);

}  // namespace
