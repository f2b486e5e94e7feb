// The game host of a server whose script spawns 10,000 entities, each with a 1 MiB text in a
// replicated script component whose field keeps 256 bytes (at most 3,000 alive at once, the
// oldest destroyed), and every tenth tick also writes a 1 MiB text into a live entity's field
// and broadcasts one in a remote event, with two players joined. Measured: this process's resident
// set before the script starts and at its highest while it runs, sampled every tick. A run whose
// resident set grows by more than `rss_bound_mib` ends with an error: what the world, its change
// log, the replication history and the outbox keep of each text is its 256 bytes, not the input.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/bench_check.h"
#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/tick.h"

namespace {

using namespace dravo::game;

/// The most the resident set may grow while the script runs (MiB).
constexpr double rss_bound_mib = 256;

constexpr const char* script = R"(
World.component("Note", { text = "" }, { replicated = true })
Remote.event("note", { text = "" })
local big = string.rep("x", 1048576)
local live, first, last = {}, 1, 0
local spawned, ticks = 0, 0
task.spawn(function()
    task.wait()  -- past the load, when scripts may spawn
    while spawned < 10000 do
        -- One piece of work a tick: converting a 1 MiB text takes much of a script's 5 ms.
        ticks += 1
        if last - first >= 3000 then
            World.destroy(live[first])
            live[first] = nil
            first += 1
        elseif ticks % 10 == 0 then
            World.set(live[last], "Note", "text", big)
        elseif ticks % 10 == 5 then
            Remote.broadcast("note", { text = big })
        else
            last += 1
            live[last] = World.spawn({ Note = { text = big } })
            spawned += 1
        end
        task.wait()
    end
    log("spawned", spawned, #World.get(live[last], "Note").text)
end)
)";

double resident_mib() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_SpawnTenThousandWithMibTexts(benchmark::State& state) {
    for (auto _ : state) {
        dravo::package::Package package;
        package.manifest.name = "texts";
        package.manifest.tick_hz = 30;
        package.manifest.max_players = 8;
        package.scripts.push_back({dravo::package::Side::Server, "main", script});
        BuildSources sources;
        sources.stock_images = [] {
            return std::expected<std::vector<dravo::package::StockImage>, std::string>{};
        };
        auto host = build_game_host(std::move(package), {}, 1, sources);
        if (!host) {
            const GameHostError& error = host.error();
            std::string why = kind_name(error.kind);
            if (!error.script_errors.empty()) why += ": " + error.script_errors.front().message;
            if (!error.issues.empty()) why += ": " + error.issues.front().message;
            state.SkipWithError(("the game does not build: " + why).c_str());
            return;
        }
        for (const char* name : {"ann", "bo"}) {
            if (!bench::check(state, join_player(*host, {name, ""}).has_value(),
                              "a player does not join"))
                return;
        }
        const double before = resident_mib();
        double peak = before;
        std::string done;
        for (int tick = 0; tick < 30000 && done.empty(); ++tick) {
            TickOutput out = host_tick(*host);
            if (!out.script_errors.empty()) {
                state.SkipWithError(
                    ("the script failed: " + out.script_errors.front().message).c_str());
                return;
            }
            for (const std::string& line : out.lines) {
                if (line.find("spawned") != std::string::npos) done = line;
            }
            peak = std::max(peak, resident_mib());
        }
        if (!bench::check(state, done == "main: spawned 10000 256", "the script did not finish"))
            return;
        state.counters["rss_before_mib"] = before;
        state.counters["rss_peak_mib"] = peak;
        state.counters["rss_growth_mib"] = peak - before;
        bench::check(state, peak - before <= rss_bound_mib, "the resident set passed its bound");
    }
}
BENCHMARK(BM_SpawnTenThousandWithMibTexts)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
