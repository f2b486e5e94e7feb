// The game server of this process on a blank game whose scene adds a static floor and 3,000
// dynamic 0.9 m boxes at 30 Hz, so that every tick takes longer than its interval. Measured:
// how long a new player's admission takes (to its Welcome and to the end of its bundle) and how
// long the server takes to stop after Ctrl+C with one player joined (to the end of its thread),
// beside the tick's p50 and p99 from the server's own metrics line.

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench/server_stress/stress_clients.h"
#include "dravo/dravo-server/session/local_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

fs::path box_folder() {
    const fs::path dir = fs::temp_directory_path() / "tovlen-bench-box-scene";
    fs::create_directories(dir);
    std::ofstream(dir / "tovlen.toml")
        << "name = \"Boxes\"\nengine_api = 1\ntick_hz = 30\nmax_players = 128\n";
    std::ofstream scene(dir / "scene.json");
    scene << R"({"entities": [)"
          << R"({"id": "floor", "components": {"Transform": {"position": [0,-0.5,0]}, )"
          << R"("Part": {"shape": "box", "size": [200,1,200], "body": "static"}}},)"
          << R"({"id": "spawn", "components": {"Transform": {"position": [-20,2,0]}, )"
          << R"("SpawnPoint": {}}})";
    int n = 0;
    for (int layer = 0; layer < 10; ++layer) {
        for (int x = 0; x < 20; ++x) {
            for (int z = 0; z < 15; ++z) {
                scene << R"(,{"id": "box-)" << n++ << R"(", "components": {"Transform": )"
                      << R"({"position": [)" << x * 1.2 - 12 << "," << 1 + layer << ","
                      << z * 1.2 + 10 << R"(]}, "Part": {"shape": "box", "size": [0.9,0.9,0.9], )"
                      << R"("body": "dynamic"}}})";
            }
        }
    }
    scene << "]}\n";
    return dir;
}

base::Result<dravo::server::LocalServer> start() {
    auto options = dravo::server::dev_server_options(box_folder());
    options.watch = false;
    return dravo::server::start_local_server(options);
}

double ms(std::chrono::nanoseconds time) {
    return std::chrono::duration<double, std::milli>(time).count();
}

void BM_AdmissionUnderBoxScene(benchmark::State& state) {
    stress::MetricsLines metrics;
    auto server = start();
    if (!server) {
        state.SkipWithError(server.error().to_string().c_str());
        return;
    }
    std::this_thread::sleep_for(2s);  // the boxes fall and settle; ticks are long from the start
    double welcome_max = 0;
    double bundle_max = 0;
    int n = 0;
    for (auto _ : state) {
        stress::Joiner joiner(server->ready.ws_addr.port);
        auto admitted = joiner.join("joiner" + std::to_string(n++));
        if (!admitted) {
            state.SkipWithError(admitted.error().c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(admitted->bundle).count());
        welcome_max = std::max(welcome_max, ms(admitted->welcome));
        bundle_max = std::max(bundle_max, ms(admitted->bundle));
    }
    state.counters["welcome_max_ms"] = welcome_max;
    state.counters["bundle_max_ms"] = bundle_max;
    // The server's first metrics line (10 s after its start) shows how long its ticks take.
    const auto by = Clock::now() + 15s;
    while (metrics.ticks().empty() && Clock::now() < by) std::this_thread::sleep_for(100ms);
    dravo::server::stop_local_server(*server);
    if (const auto ticks = metrics.ticks(); !ticks.empty()) {
        state.counters["tick_p50_ms"] = ticks.front().first / 1000;
        state.counters["tick_p99_ms"] = ticks.front().second / 1000;
    }
}

void BM_StopUnderBoxScene(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto server = start();
        if (!server) {
            state.SkipWithError(server.error().to_string().c_str());
            break;
        }
        stress::Joiner player(server->ready.ws_addr.port);
        if (auto admitted = player.join("player"); !admitted) {
            state.SkipWithError(admitted.error().c_str());
            break;
        }
        player.keep_reading();
        std::this_thread::sleep_for(1s);
        const auto interrupted = Clock::now();
        state.ResumeTiming();
        std::raise(SIGINT);
        dravo::server::join_ended_server(*server);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - interrupted).count());
    }
}

BENCHMARK(BM_AdmissionUnderBoxScene)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopUnderBoxScene)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
