// The full room as players meet it: the obby starter (its player limit raised to 128) in this
// process's game server on 127.0.0.1, and 128 WebSocket clients on four threads of their own,
// none of them the server's. Each client joins, sends an input per tick at 30 Hz and
// acknowledges the newest snapshot it got. After 5 s to settle, measured over 30 s:
// - the server thread's CPU time in cores (the room and its connections: both run there);
// - the tick's p50 and p99, the worst of the server's 10 s metrics windows;
// - the ticks the server ran per second, the snapshots each client received per second (the
//   slowest client's and the median), and the ticks unsent per minute over all clients (the
//   ticks the server ran while each was measured, less the snapshots it got: a server that
//   falls behind its 30 Hz on a loaded machine runs fewer ticks, and sends each of them);
// - the longest gap between two snapshots of any client, and the snapshots the server dropped
//   for a full queue.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "bench/room_tick/bench_room.h"
#include "bench/server_stress/stress_clients.h"
#include "dravo/dravo-server/session/local_server.h"

namespace {

using namespace std::chrono_literals;

constexpr int players = 128;
constexpr int client_threads = 4;
constexpr auto settle = 5s;
constexpr auto window = 30s;

void BM_FullRoomObbyOverSockets(benchmark::State& state) {
    const bench::GameFolder folder =
        bench::obby_folder(TOVLEN_SOURCE_DIR, "tovlen-bench-room-sockets", players);
    stress::MetricsLines metrics;
    auto options = dravo::server::dev_server_options(folder.path);
    options.watch = false;
    auto server = dravo::server::start_local_server(options);
    if (!server) {
        state.SkipWithError(server.error().to_string().c_str());
        return;
    }
    {
        stress::Crowd crowd(server->ready.ws_addr.port, players, 0, 30, client_threads);
        if (!crowd.error().empty()) {
            state.SkipWithError(crowd.error().c_str());
            return;
        }
        const auto joined_by = std::chrono::steady_clock::now() + 60s;
        while (crowd.welcomed() < players && std::chrono::steady_clock::now() < joined_by) {
            std::this_thread::sleep_for(50ms);
        }
        state.counters["welcomed"] = crowd.welcomed();
        std::this_thread::sleep_for(settle);
        // The metrics window under way when the measuring starts holds joins: it is left out.
        const std::size_t windows_before = metrics.ticks().size() + 1;
        (void)crowd.take_tallies();
        const auto cpu_before = stress::thread_cpu_time_of("tovlen-server");
        const auto wall_before = std::chrono::steady_clock::now();
        for (auto _ : state) std::this_thread::sleep_for(window);
        const auto cpu_after = stress::thread_cpu_time_of("tovlen-server");
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
        const std::vector<stress::ClientTally> tallies = crowd.take_tallies();
        if (!cpu_before || !cpu_after) {
            state.SkipWithError("no thread named tovlen-server");
            return;
        }
        state.counters["server_cores"] =
            std::chrono::duration<double>(*cpu_after - *cpu_before).count() / wall;

        std::vector<double> rates;
        double longest_gap = 0;
        double unsent = 0;
        std::uint32_t first = UINT32_MAX;
        std::uint32_t last = 0;
        for (const stress::ClientTally& tally : tallies) {
            rates.push_back(static_cast<double>(tally.snapshots) / wall);
            longest_gap = std::max(longest_gap, tally.longest_gap_ms);
            if (tally.snapshots == 0) continue;
            unsent += static_cast<double>(tally.last_tick - tally.first_tick + 1) -
                      static_cast<double>(tally.snapshots);
            first = std::min(first, tally.first_tick);
            last = std::max(last, tally.last_tick);
        }
        if (last >= first) {
            state.counters["server_ticks_per_s"] = static_cast<double>(last - first + 1) / wall;
        }
        std::sort(rates.begin(), rates.end());
        if (!rates.empty()) {
            state.counters["client_hz_slowest"] = rates.front();
            state.counters["client_hz_median"] = rates[rates.size() / 2];
        }
        state.counters["unsent_per_min"] = unsent * 60 / wall;
        state.counters["longest_gap_ms"] = longest_gap;

        const auto ticks = metrics.ticks();
        const auto dropped = metrics.dropped();
        double p50 = 0;
        double p99 = 0;
        double dropped_sum = 0;
        for (std::size_t i = windows_before; i < ticks.size(); ++i) {
            p50 = std::max(p50, ticks[i].first / 1000);
            p99 = std::max(p99, ticks[i].second / 1000);
            dropped_sum += static_cast<double>(dropped[i]);
        }
        state.counters["tick_p50_ms"] = p50;
        state.counters["tick_p99_ms"] = p99;
        state.counters["windows"] = static_cast<double>(ticks.size() - windows_before);
        state.counters["snapshots_dropped"] = dropped_sum;
    }
    dravo::server::stop_local_server(*server);
}
BENCHMARK(BM_FullRoomObbyOverSockets)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
