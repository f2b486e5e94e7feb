// 200 WebSocket clients on the obby starter in this process's game server at 30 Hz: 128 join as
// players (the starter's player limit raised to 128) and 72 as loopback spectators; each sends
// an input per tick and acknowledges every snapshot. Measured over 30 s once all have joined: the
// tick's p50 and p99 from the server's metrics lines (the worst of the 10 s windows), and the
// longest gap between two snapshots any client saw, which shows a stall that a percentile hides;
// and the tick's p99 in the windows of the joins, while the crowd still piles up on the spawn
// points.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "apps/cli/commands/local/starters.h"
#include "bench/server_stress/stress_clients.h"
#include "dravo/dravo-server/session/local_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int players = 128;
constexpr int spectators = 72;

base::Result<fs::path> obby_folder() {
    const fs::path dir = fs::temp_directory_path() / "tovlen-bench-obby-clients";
    fs::remove_all(dir);
    cli::StringWriter quiet;
    if (auto written = cli::write_starter(dir, "obby", quiet); !written) {
        return base::fail(std::move(written.error()));
    }
    std::stringstream manifest;
    manifest << std::ifstream(dir / "tovlen.toml").rdbuf();
    std::ofstream(dir / "tovlen.toml")
        << std::regex_replace(manifest.str(), std::regex("max_players = \\d+"),
                              "max_players = " + std::to_string(players));
    return dir;
}

void BM_ObbyWith200Clients(benchmark::State& state) {
    auto folder = obby_folder();
    if (!folder) {
        state.SkipWithError(folder.error().to_string().c_str());
        return;
    }
    stress::MetricsLines metrics;
    auto options = dravo::server::dev_server_options(*folder);
    options.watch = false;
    for (int i = 0; i < spectators; ++i)
        options.room_names.push_back("watcher" + std::to_string(i));
    auto server = dravo::server::start_local_server(options);
    if (!server) {
        state.SkipWithError(server.error().to_string().c_str());
        return;
    }
    double longest_gap = 0;
    {
        stress::Crowd crowd(server->ready.ws_addr.port, players, spectators, 30);
        if (!crowd.error().empty()) {
            state.SkipWithError(crowd.error().c_str());
            return;
        }
        const auto joined_by = std::chrono::steady_clock::now() + 60s;
        while (crowd.welcomed() < players + spectators &&
               std::chrono::steady_clock::now() < joined_by) {
            std::this_thread::sleep_for(50ms);
        }
        state.counters["welcomed"] = crowd.welcomed();
        // The windows that saw the joins are left out.
        std::this_thread::sleep_for(11s);
        const std::size_t before = metrics.ticks().size();
        crowd.take_longest_gap_ms();
        for (auto _ : state) std::this_thread::sleep_for(30s);
        longest_gap = crowd.take_longest_gap_ms();
        const auto ticks = metrics.ticks();
        double p50 = 0;
        double p99 = 0;
        double joining_p99 = 0;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            if (i < before) {
                joining_p99 = std::max(joining_p99, ticks[i].second / 1000);
                continue;
            }
            p50 = std::max(p50, ticks[i].first / 1000);
            p99 = std::max(p99, ticks[i].second / 1000);
        }
        state.counters["tick_p50_ms"] = p50;
        state.counters["tick_p99_ms"] = p99;
        state.counters["joining_tick_p99_ms"] = joining_p99;
        state.counters["windows"] = static_cast<double>(ticks.size() - before);
    }
    state.counters["longest_snapshot_gap_ms"] = longest_gap;
    dravo::server::stop_local_server(*server);
}

BENCHMARK(BM_ObbyWith200Clients)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
