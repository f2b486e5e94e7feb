// One room tick with 50 joined players on real connection handles, each acknowledging every
// update before the next tick (the clients' part and draining the queues are not timed), the
// game host's tick of the same room, and its world step alone; and the same room tick on the obby
// starter (its blocks and scripts, the player limit raised to 64).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>

#include "bench/room_tick/bench_room.h"
#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/tick.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-server/room/room.h"
#include "dravo/dravo-server/tick/tick.h"
#include "morva/morva-world/package/validate.h"
#include "morva/morva-world/tick/tick.h"

namespace {

using namespace dravo;

using bench::BenchRoom;

// Five ticks to settle, then the timed ticks, the clients' part between them untimed.
void time_room_ticks(benchmark::State& state, BenchRoom& bench) {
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

void BM_RoomTick50Players(benchmark::State& state) {
    BenchRoom bench(50);
    time_room_ticks(state, bench);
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

void BM_RoomTickObby50Players(benchmark::State& state) {
    BenchRoom bench(50, bench::obby_folder(TOVLEN_SOURCE_DIR, "tovlen-bench-room-tick-obby", 64));
    time_room_ticks(state, bench);
}
BENCHMARK(BM_RoomTickObby50Players)->Unit(benchmark::kMicrosecond);

}  // namespace
