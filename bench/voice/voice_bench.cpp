// One voice frame from one of 50 joined players with voice on, relayed to the others: the
// frame check, the speaker's budget, the gains and the 49 sends (draining the queues is not
// timed). The room clock moves 20 ms a frame, so the budget never runs out.

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/room_tick/bench_room.h"
#include "dravo/dravo-server/room/messages.h"

namespace {

using namespace dravo;

std::size_t drain(bench::BenchRoom& room) {
    std::size_t n = 0;
    for (auto& [conn, out] : room.outs) {
        while (out.try_take()) ++n;
    }
    return n;
}

void BM_RelayVoiceFrame50Players(benchmark::State& state) {
    bench::BenchRoom voice_room(50, "tovlen-bench-voice");
    server::Room& room = voice_room.room;
    auto now = std::chrono::steady_clock::now();
    room.clocks.monotonic = [&now] { return now += std::chrono::milliseconds(20); };
    for (auto& [conn, session] : room.sessions) session.player->voice.on = true;
    net::ClientMessage::Voice voice;
    voice.frame.assign(164, 0x11);
    voice.frame[0] = voice.frame[1] = voice.frame[2] = voice.frame[3] = 0;
    const net::ConnId speaker = room.sessions.begin()->first;
    server::relay_voice(room, speaker, voice);
    if (drain(voice_room) != 49) {
        state.SkipWithError("the frame did not reach the 49 listeners");
        return;
    }
    for (auto _ : state) {
        ++voice.seq;
        server::relay_voice(room, speaker, voice);
        state.PauseTiming();
        drain(voice_room);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RelayVoiceFrame50Players)->Unit(benchmark::kMicrosecond);

}  // namespace
