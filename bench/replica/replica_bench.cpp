// One server tick of replication: 1,000 entities with two replicated kinds, 10% of them
// written each tick, `track_changes`, then the updates of 50 sessions whose acknowledged ticks
// lag 1 to 5 ticks behind (staggered), without a relevance radius, with one where every session
// watches the same character, and with one where each session watches its own character (spread
// over the field), as in a real game.

#include <benchmark/benchmark.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/replica/update.h"

namespace {

using namespace morva::world;
using morva::schema::Value;

constexpr std::uint32_t entity_count = 1000;
constexpr std::uint32_t session_count = 50;

struct Bench {
    World world;
    KindIndex transform = 0;
    KindIndex health = 0;
    ReplicaLog log;
    std::mt19937 rng{7};

    Bench() {
        world.tick_hz = 30;
        transform = add("Transform");
        health = add("Health");
        for (ScriptId id = 1; id <= entity_count; ++id) {
            if (!spawn_with_id(world, id)) std::abort();
            set_component(
                world, id, transform,
                {Value::vec3(float(id % 100), 0, float(id / 100)), Value::rotation(0, 0, 0, 1)});
            set_component(world, id, health, {Value::integer(100)});
        }
        world.next_id = entity_count + 1;
        log = init_replica_log(write_snapshot(world), replica_window(world));
        for (int i = 0; i < 40; ++i) tick();
    }
    KindIndex add(const char* name) {
        return *register_component(world.registry, ComponentDef{name, {}, true, std::nullopt},
                                   std::string("game"));
    }
    void tick() {
        ++world.tick;
        std::uniform_int_distribution<ScriptId> pick(1, entity_count);
        for (std::uint32_t i = 0; i < entity_count / 10; ++i) {
            const ScriptId id = pick(rng);
            ValueList* held = component_values_mut(world, id, transform);
            const auto* p = (*held)[0].as_vec3();
            (*held)[0] = Value::vec3(p->x + 0.1f, p->y, p->z);
        }
        track_changes(log, world);
    }
};

enum class Viewers { none, one, own };

void server_tick(benchmark::State& state, Viewers viewers) {
    Bench b;
    std::vector<std::optional<RelevanceRadius>> radii(session_count);
    for (std::uint32_t s = 0; s < session_count; ++s) {
        // Own characters: ids 1, 21, 41 ... stand on a 5 x 10 grid of the 100 x 10 m field.
        const ScriptId viewer = viewers == Viewers::own ? 1 + 20 * s : 1;
        if (viewers != Viewers::none) radii[s] = radius_filter_params(b.world, viewer, 20);
    }
    std::size_t sent = 0;
    for (auto _ : state) {
        b.tick();
        const std::uint32_t newest = newest_tick(b.log);
        for (std::uint32_t s = 0; s < session_count; ++s) {
            const std::uint32_t ack = newest - 1 - s % 5;
            // As the room asks: unfiltered updates are shared between sessions; each update is
            // dropped once sent, and its buffer serves the next one.
            if (radii[s]) {
                auto u = shared_session_update_filtered(b.log, ack, 1, radii[s], std::nullopt);
                sent += u->changed.size();
                benchmark::DoNotOptimize(u);
            } else {
                auto u = shared_session_update(b.log, ack, 1);
                sent += u->changed.size();
                benchmark::DoNotOptimize(u);
            }
        }
    }
    state.counters["patches_per_tick"] =
        benchmark::Counter(double(sent) / double(state.iterations()));
}

void BM_ServerTick1000Entities50Sessions(benchmark::State& state) {
    server_tick(state, Viewers::none);
}
BENCHMARK(BM_ServerTick1000Entities50Sessions)->Unit(benchmark::kMicrosecond);

void BM_ServerTick1000Entities50SessionsRadius(benchmark::State& state) {
    server_tick(state, Viewers::one);
}
BENCHMARK(BM_ServerTick1000Entities50SessionsRadius)->Unit(benchmark::kMicrosecond);

void BM_ServerTick1000Entities50SessionsRadiusOwnViewers(benchmark::State& state) {
    server_tick(state, Viewers::own);
}
BENCHMARK(BM_ServerTick1000Entities50SessionsRadiusOwnViewers)->Unit(benchmark::kMicrosecond);

// The change log alone: the scan and the records of the 10% written.
void BM_TrackChanges1000Entities(benchmark::State& state) {
    Bench b;
    for (auto _ : state) b.tick();
}
BENCHMARK(BM_TrackChanges1000Entities)->Unit(benchmark::kMicrosecond);

}  // namespace
