// The client wire's hot paths: world-update snapshots encoded by the server and decoded by a
// client (target at least 500 MB/s each), and a load run of 200 WebSocket clients at 30 Hz for
// 10 s on 127.0.0.1 (target under one core of server CPU).

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "dravo/dravo-net/codec/codec_server.h"
#include "dravo/dravo-net/ws/tests/ws_load.h"
#include "dravo/dravo-net/values/wire_quat.h"

namespace dravo::net {
namespace {

using morva::schema::Value;

/// A snapshot of `entities` moving entities: a transform-like component (position, rotation,
/// velocity) and a small script component each.
ServerMessage snapshot(int entities) {
    ServerMessage::Snapshot snap;
    snap.update.tick = 1234;
    snap.update.full = true;
    for (int i = 0; i < entities; ++i) {
        const float f = static_cast<float>(i);
        snap.update.spawned.push_back(
            {static_cast<std::uint32_t>(i + 1),
             {{0,
               {Value::vec3(f, 1.5f, -f), Value::rotation(0, 0.3826834f, 0, 0.9238795f),
                Value::vec3(0.1f, 0, 0.2f)}},
              {40,
               {Value::integer(i * 7), Value::string("crate"), Value::boolean(i % 2 == 0),
                Value::number(0.25 * i)}}}});
    }
    snap.input_ack = 99;
    snap.effects = {effect::Particles{2, {1, 2, 3}, morva::schema::Rgb{1, 0.5f, 0}, 1}};
    return {std::move(snap)};
}

void BM_EncodeSnapshot(benchmark::State& state) {
    const ServerMessage message = snapshot(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto encoded = encode_server_message(message);
        bytes += encoded->size();
        benchmark::DoNotOptimize(encoded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_EncodeSnapshot)->Arg(50)->Arg(1000);

void BM_DecodeSnapshot(benchmark::State& state) {
    const auto encoded = *encode_server_message(snapshot(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        auto decoded = decode_server_message(encoded);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * encoded.size()));
}
BENCHMARK(BM_DecodeSnapshot)->Arg(50)->Arg(1000);

/// A client's loop: every frame decoded into the message of the one before.
void BM_DecodeSnapshotReused(benchmark::State& state) {
    const auto encoded = *encode_server_message(snapshot(static_cast<int>(state.range(0))));
    ServerMessageDto message;
    for (auto _ : state) {
        auto decoded = decode_server_message(encoded, message);
        benchmark::DoNotOptimize(decoded);
        benchmark::DoNotOptimize(message);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * encoded.size()));
}
BENCHMARK(BM_DecodeSnapshotReused)->Arg(50)->Arg(1000);

/// Unpacking rotations spread over the sphere (packed from normalised Gaussian quadruples).
void BM_UnpackRotations(benchmark::State& state) {
    std::mt19937 random(7);
    std::normal_distribution<float> normal;
    std::vector<std::uint64_t> packed(4096);
    for (auto& bits : packed) {
        const float x = normal(random), y = normal(random), z = normal(random), w = normal(random);
        const float length = std::sqrt(x * x + y * y + z * z + w * w);
        bits = pack_rotation(x / length, y / length, z / length, w / length);
    }
    for (auto _ : state) {
        for (const std::uint64_t bits : packed) {
            auto q = unpack_rotation(bits);
            benchmark::DoNotOptimize(q);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * packed.size()));
}
BENCHMARK(BM_UnpackRotations);

void BM_WebSocketLoad(benchmark::State& state) {
    for (auto _ : state) {
        const auto result = testing::run_ws_load(200, 30, std::chrono::seconds(10), 1500);
        std::uint64_t delivered = 0;
        for (const auto n : result.received) delivered += n;
        state.counters["server_cores"] = result.server_cpu_seconds / result.wall_seconds;
        state.counters["delivered"] =
            static_cast<double>(delivered) / static_cast<double>(result.ticks * 200);
        state.counters["ticks"] = static_cast<double>(result.ticks);
    }
}
BENCHMARK(BM_WebSocketLoad)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace dravo::net
