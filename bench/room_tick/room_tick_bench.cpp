// One room tick with 50 joined players on real connection handles, each acknowledging every
// update before the next tick (the clients' part and draining the queues are not timed), the
// game host's tick of the same room, and its world step alone.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/tick.h"
#include "dravo/dravo-package/loader.h"
#include "dravo/dravo-server/room/room.h"
#include "dravo/dravo-server/tick/tick.h"
#include "morva/morva-world/package/validate.h"
#include "morva/morva-world/tick/tick.h"

namespace {

using namespace dravo;

// A game folder of its own: 64 players at 30 Hz on a floor.
std::filesystem::path bench_folder() {
    const auto dir = std::filesystem::temp_directory_path() / "tovlen-bench-room-tick";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "tovlen.toml")
        << "name = \"bench\"\nengine_api = 1\ntick_hz = 30\nmax_players = 64\n";
    std::ofstream(dir / "scene.json") << R"({ "entities": [ { "id": "floor", "components": {
        "Part": { "size": [200, 1, 200] }, "Transform": { "position": [0, -1, 0] } } } ] })";
    return dir;
}

struct BenchRoom {
    explicit BenchRoom(int players) {
        const auto folder = bench_folder();
        auto loaded =
            package::load_package_folder(folder, morva::world::package::package_load_options());
        if (!loaded) std::abort();
        auto built = server::room_new(std::move(loaded->package), folder, 1, std::nullopt);
        if (!built) std::abort();
        room = std::move(*built);
        for (int i = 0; i < players; ++i) {
            auto registration = net::register_connection(sink, std::nullopt, false);
            auto event = events.try_take();
            auto& connected = std::get<net::NetEvent::Connected>(event->kind);
            auto joined = game::join_player(room.host, {"p" + std::to_string(i), ""});
            if (!joined) std::abort();
            server::Session session;
            session.handle = std::move(connected.handle);
            server::SessionPlayer player;
            player.player_id = joined->first;
            player.entity = joined->second;
            session.player = player;
            room.sessions[registration.conn] = std::move(session);
            outs[registration.conn] = std::move(registration.out);
        }
    }

    // What the clients do between two ticks: take their messages and acknowledge.
    void clients() {
        for (auto& [conn, out] : outs) {
            while (out.try_take()) {
            }
            auto& player = *room.sessions[conn].player;
            player.acked = player.last_unacked;
        }
    }

    std::pair<net::EventSink, net::EventReceiver> channel = net::make_event_channel();
    net::EventSink& sink = channel.first;
    net::EventReceiver& events = channel.second;
    server::Room room;
    std::map<net::ConnId, net::QueueReceiver<net::Outbound>> outs;
};

void BM_RoomTick50Players(benchmark::State& state) {
    BenchRoom bench(50);
    for (int i = 0; i < 5; ++i) {
        server::room_tick(bench.room);
        bench.clients();
    }
    for (auto _ : state) {
        server::room_tick(bench.room);
        state.PauseTiming();
        bench.clients();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RoomTick50Players)->Unit(benchmark::kMicrosecond);

/// The game host's tick of the same room: the room's own share is the difference.
void BM_HostTick50Players(benchmark::State& state) {
    BenchRoom bench(50);
    for (auto _ : state) {
        game::TickOutput out = game::host_tick(bench.room.host);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_HostTick50Players)->Unit(benchmark::kMicrosecond);

void BM_WorldStep50Players(benchmark::State& state) {
    BenchRoom bench(50);
    for (auto _ : state) {
        auto events = morva::world::step_world(bench.room.host.world);
        benchmark::DoNotOptimize(events);
    }
}
BENCHMARK(BM_WorldStep50Players)->Unit(benchmark::kMicrosecond);

}  // namespace
