// A full room: the obby starter (its player limit raised to 128) with 128 players joined on
// in-process sessions. Each tick, at the game's 30 Hz on this one thread, every player sends one
// input through the room's message entry (walking and turning, a jump now and then, and the
// acknowledgement of the newest update it was sent), then the room ticks; between two ticks the
// clients take their messages. After 5 s to settle, measured over 30 s:
// - the thread's CPU time in cores, the room's work only (the inputs and the ticks; the clients'
//   part and the byte split below are left out);
// - the p50 and p99 of each tick (its inputs and the room tick, wall time);
// - the CPU time per tick of each stage: the inputs, the room tick's own stages (the game step
//   with the scripts' share, the world updates built, encoded and queued, ...);
// - the bytes each client is sent per second, and on every 6th tick the split of its snapshot:
//   each update rebuilt as it was sent and encoded again in parts (the other entities, the
//   players' characters, the rest of the message), the effects being what the sent bytes hold
//   beyond the update encoded without them.
// - the heap allocations per tick, in all and in each stage of the room tick.
// TOVLEN_ROOM_FULL_TICKS=N measures N ticks after 30 to settle instead (a short run for a
// profiler that counts instructions: divide the room tick's count by N).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/room_tick/bench_room.h"
#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-net/codec/codec_server.h"
#include "dravo/dravo-server/room/messages.h"
#include "dravo/dravo-server/room/room.h"
#include "dravo/dravo-server/tick/tick.h"
#include "lib/sys/cpu_clock.h"
#include "morva/morva-world/players/players.h"

namespace {

// Per thread: the room ticks on the bench's thread, and the socket run's threads share no count.
thread_local std::uint64_t allocations = 0;

std::uint64_t allocations_now() { return allocations; }

}  // namespace

// Counted for the allocations per tick. The replacements pair `malloc` with `free` and stay out
// of line: inlined, they would show the compiler `malloc`'s pointer going to `operator delete`,
// which it reports as a mismatched pair.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace dravo;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int players = 128;
constexpr int sample_every = 6;
constexpr auto settle = 5s;
constexpr auto window = 30s;

double ms(std::chrono::nanoseconds d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at =
        static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size()) / 100));
    return values[std::max<std::size_t>(at, 1) - 1];
}

// The input of player `i` on `tick`: walking forward while the heading turns slowly, a jump
// every two seconds, staggered between the players.
net::InputState input_of(int i, std::uint32_t tick, std::uint32_t seq) {
    net::InputState state;
    state.seq = seq;
    state.move_z = -1;
    state.move_x = (tick / 45 + i) % 3 == 0 ? 0.5f : 0.0f;
    state.yaw = static_cast<float>(i) * 0.049f + static_cast<float>(tick) * 0.01f;
    state.jump = (tick + static_cast<std::uint32_t>(i)) % 60 == 0;
    state.seen_tick = tick;
    return state;
}

// The encoded size of a snapshot of `update` without effects.
std::size_t snapshot_size(const net::WorldUpdateDto& update, std::uint32_t input_ack) {
    const net::ServerMessage message{net::ServerMessage::Snapshot{update, input_ack, {}, nullptr}};
    auto bytes = net::encode_server_message(message);
    return bytes ? bytes->size() : 0;
}

// The bytes of one snapshot by part.
struct Split {
    double entities = 0;
    double players = 0;
    double effects = 0;
    double rest = 0;
    double whole = 0;
    std::uint64_t snapshots = 0;
    std::uint64_t mismatched = 0;
};

// Splits the snapshot `sent` bytes long that `update` was sent in; `characters` are the ids
// of the players' characters.
void split_snapshot(const net::WorldUpdateDto& update, std::uint32_t input_ack, std::size_t sent,
                    const std::set<std::uint32_t>& characters, Split& split) {
    net::WorldUpdateDto bare{update.tick, update.full, {}, {}, {}};
    net::WorldUpdateDto of_players = bare;
    net::WorldUpdateDto of_others = bare;
    for (const auto& entity : update.spawned) {
        (characters.contains(entity.id) ? of_players : of_others).spawned.push_back(entity);
    }
    for (const auto& entity : update.changed) {
        (characters.contains(entity.id) ? of_players : of_others).changed.push_back(entity);
    }
    for (const std::uint32_t id : update.destroyed) {
        (characters.contains(id) ? of_players : of_others).destroyed.push_back(id);
    }
    const double header = static_cast<double>(snapshot_size(bare, input_ack));
    const double without_effects = static_cast<double>(snapshot_size(update, input_ack));
    // The update rebuilt must be the one sent: its bytes never exceed what was sent.
    if (without_effects > static_cast<double>(sent)) ++split.mismatched;
    split.players += static_cast<double>(snapshot_size(of_players, input_ack)) - header;
    split.entities += static_cast<double>(snapshot_size(of_others, input_ack)) - header;
    split.effects += static_cast<double>(sent) - without_effects;
    split.whole += static_cast<double>(sent);
    ++split.snapshots;
}

// What a session's player was acknowledged and first sent before the tick: the update it is
// sent is rebuilt from them.
using Before = morva::world::ReplicaSessionTicks;

void BM_FullRoomObby(benchmark::State& state) {
    bench::BenchRoom bench(
        players, bench::obby_folder(TOVLEN_SOURCE_DIR, "tovlen-bench-room-full", players));
    server::Room& room = bench.room;
    std::set<std::uint32_t> characters;
    std::map<net::ConnId, int> index;
    for (auto& [conn, session] : room.sessions) {
        index[conn] = static_cast<int>(index.size());
        characters.insert(static_cast<std::uint32_t>(session.player->entity));
    }
    const auto period = std::chrono::nanoseconds(1s) / room.host.world.tick_hz;

    server::TickStageTimes stages;
    std::chrono::nanoseconds inputs_cpu{0};
    std::chrono::nanoseconds room_cpu{0};
    std::vector<double> tick_ms;
    std::uint64_t snapshot_bytes = 0;
    std::uint64_t reliable_bytes = 0;
    std::uint64_t late = 0;
    std::uint64_t tick_allocations = 0;
    Split split;
    std::uint32_t seq = 0;
    std::map<net::ConnId, Before> before;

    // One tick: the inputs and the room tick (measured once `measuring`), then the clients.
    auto tick = [&](bool measuring, bool sampling) {
        ++seq;
        const std::uint32_t now_tick = room.host.world.tick;
        const auto wall_start = Clock::now();
        const auto cpu_start = sys::thread_cpu_time();
        for (const auto& [conn, i] : index) {
            const auto& player = *room.sessions.at(conn).player;
            net::ClientMessage::Input input{input_of(i, now_tick, seq), player.replica.last_sent};
            server::handle_client_message(
                room, net::NetEvent{net::NetEvent::Message{net::ClientMessage{input}, conn}});
        }
        const auto cpu_inputs = sys::thread_cpu_time();
        const auto wall_inputs = Clock::now();
        // The acknowledgements as the inputs left them: the updates are built from them.
        if (sampling) {
            for (auto& [conn, session] : room.sessions) {
                const auto& player = *session.player;
                before[conn] = player.replica;
            }
        }
        const auto wall_tick = Clock::now();
        const auto cpu_tick = sys::thread_cpu_time();
        const std::uint64_t allocations_before = allocations_now();
        server::room_tick(room);
        const std::uint64_t allocations_after = allocations_now();
        const auto cpu_end = sys::thread_cpu_time();
        const auto wall_end = Clock::now();
        if (measuring) {
            tick_allocations += allocations_after - allocations_before;
            inputs_cpu += cpu_inputs - cpu_start;
            room_cpu += (cpu_inputs - cpu_start) + (cpu_end - cpu_tick);
            tick_ms.push_back(ms((wall_inputs - wall_start) + (wall_end - wall_tick)));
        }
        for (auto& [conn, out] : bench.outs) {
            while (auto message = out.try_take()) {
                if (measuring) {
                    (message->kind == net::Delivery::Unreliable ? snapshot_bytes
                                                                : reliable_bytes) +=
                        message->size();
                }
                if (!measuring || !sampling || message->kind != net::Delivery::Unreliable) continue;
                const Before& was = before[conn];
                const auto& player = *room.sessions.at(conn).player;
                if (player.replica.last_sent == was.last_sent) continue;
                auto update = game::snapshot_for_player(room.host, player.player_id,
                                                        was.acknowledged, was.first);
                const std::uint32_t input_ack =
                    morva::world::last_input_seq(room.host.world, player.player_id);
                split_snapshot(*update, input_ack, message->size(), characters, split);
            }
        }
    };

    auto settle_ticks = static_cast<std::uint64_t>(settle / period);
    auto window_ticks = static_cast<std::uint64_t>(window / period);
    if (const char* fixed = std::getenv("TOVLEN_ROOM_FULL_TICKS")) {
        settle_ticks = 30;
        window_ticks = std::max<std::uint64_t>(std::strtoull(fixed, nullptr, 10), 1);
    }
    for (auto _ : state) {
        auto next = Clock::now();
        for (std::uint64_t i = 0; i < settle_ticks + window_ticks; ++i) {
            const bool measuring = i >= settle_ticks;
            if (measuring && i == settle_ticks) {
                stages.count = allocations_now;
                server::set_tick_stage_times(&stages);
            }
            tick(measuring, measuring && i % sample_every == 0);
            next += period;
            if (Clock::now() > next) {
                if (measuring) ++late;
                next = Clock::now();
            }
            std::this_thread::sleep_until(next);
        }
        server::set_tick_stage_times(nullptr);
    }

    const double seconds = std::chrono::duration<double>(window_ticks * period).count();
    const double ticks = static_cast<double>(window_ticks);
    state.counters["players"] = static_cast<double>(room.sessions.size());
    state.counters["cores"] = std::chrono::duration<double>(room_cpu).count() / seconds;
    state.counters["tick_p50_ms"] = percentile(tick_ms, 50);
    state.counters["tick_p99_ms"] = percentile(tick_ms, 99);
    state.counters["late_ticks"] = static_cast<double>(late);
    state.counters["inputs_us"] =
        std::chrono::duration<double, std::micro>(inputs_cpu).count() / ticks;
    static constexpr const char* names[] = {"clocks_us",  "step_us",    "lines_us",
                                            "outputs_us", "updates_us", "after_us"};
    for (std::size_t i = 0; i < server::tick_stage_count; ++i) {
        state.counters[names[i]] =
            std::chrono::duration<double, std::micro>(stages.spent[i]).count() /
            static_cast<double>(std::max<std::uint64_t>(stages.ticks, 1));
    }
    state.counters["allocs_per_tick"] = static_cast<double>(tick_allocations) / ticks;
    static constexpr const char* allocs_names[] = {"clocks_allocs",  "step_allocs",
                                                   "lines_allocs",   "outputs_allocs",
                                                   "updates_allocs", "after_allocs"};
    for (std::size_t i = 0; i < server::tick_stage_count; ++i) {
        state.counters[allocs_names[i]] =
            static_cast<double>(stages.counted[i]) /
            static_cast<double>(std::max<std::uint64_t>(stages.ticks, 1));
    }
    state.counters["step_scripts_us"] =
        std::chrono::duration<double, std::micro>(stages.scripts).count() /
        static_cast<double>(std::max<std::uint64_t>(stages.ticks, 1));
    const double per_client = static_cast<double>(snapshot_bytes) / seconds / players;
    state.counters["tx_B_per_client_s"] =
        static_cast<double>(snapshot_bytes + reliable_bytes) / seconds / players;
    state.counters["tx_reliable_B_s"] = static_cast<double>(reliable_bytes) / seconds / players;
    state.counters["split_mismatched"] = static_cast<double>(split.mismatched);
    if (split.snapshots > 0 && split.whole > 0) {
        // The sampled parts' shares of the snapshot bytes, scaled to all snapshot bytes sent
        // per client.
        const double scale = per_client / split.whole;
        state.counters["tx_entities_B_s"] = split.entities * scale;
        state.counters["tx_players_B_s"] = split.players * scale;
        state.counters["tx_effects_B_s"] = split.effects * scale;
        state.counters["tx_rest_B_s"] =
            (split.whole - split.entities - split.players - split.effects) * scale;
        state.counters["snapshot_B"] = split.whole / static_cast<double>(split.snapshots);
    }
}
BENCHMARK(BM_FullRoomObby)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
