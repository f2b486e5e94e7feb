// 100 characters walking, turning and jumping among 2,000 static parts: the cost of one world
// tick of moves (all players, then the physics step) and of one move.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "bench/bench_check.h"
#include "bench/bench_text.h"
#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-physics/physics_world.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/move.h"
#include "morva/morva-world/characters/move_effects_edit.h"
#include "morva/morva-world/characters/move_effects_read.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/players/freeze.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/player_mode.h"

namespace {

using namespace morva::world;

struct Arena {
    World world;
    std::vector<ScriptId> players;
    std::vector<ControlInput> inputs;
    /// Where each player started (m).
    std::vector<Vec3> starts;
};

Arena make_arena(int players, int parts) {
    std::vector<BlockConfig> configs;
    for (auto& d : morva::blocks::bound_core_blocks()) {
        configs.push_back(block_config_defaults(std::move(d)));
    }
    auto made = new_world({}, std::move(configs), morva::physics::new_physics_world());
    if (!made) std::abort();
    Arena arena{std::move(*made), {}, {}};
    World& w = arena.world;
    w.physics->set_deferred_updates(true);
    w.physics->add_fixed_body(morva::physics::BoxShape{{200, 0.5f, 200}}, {0, -0.5f, 0}, {});
    // A grid of crates and low steps over a 160 m square.
    for (int i = 0; i < parts; ++i) {
        float x = float(i % 45) * 3.5f - 78.0f, z = float(i / 45) * 3.5f - 78.0f;
        float h = (i % 3 == 0) ? 0.25f : 1.0f + float(i % 5) * 0.5f;
        ScriptId id = *allocate_script_id(w);
        if (!spawn_with_id(w, id)) std::abort();
        BodyHandle body = w.physics->add_fixed_body(morva::physics::BoxShape{{0.6f, h / 2, 0.6f}},
                                                    {x, h / 2, z}, {});
        index_body(w, body, id);
    }
    w.physics->set_deferred_updates(false);
    for (int i = 0; i < players; ++i) {
        auto joined = join_player_entity(w, "bench");
        if (!joined) std::abort();
        float x = float(i % 10) * 14.0f - 70.0f + 1.7f, z = float(i / 10) * 14.0f - 70.0f + 1.7f;
        teleport_player(w, joined->second, {x, 0.91f, z});
        arena.players.push_back(joined->second);
        arena.starts.push_back({x, 0.91f, z});
        ControlInput in;
        in.stick = {0.3f, -1.0f};
        in.yaw = float(i) * 0.37f;
        arena.inputs.push_back(in);
    }
    return arena;
}

// What the moves computed: every player stands somewhere finite, on average away from its
// start by `least_walk` (m); a long run may walk players off the floor's edge. The count of
// players that moved is the run's `moved` counter.
void check_arena(benchmark::State& state, const Arena& arena, float least_walk) {
    double walked = 0;
    int moved = 0;
    for (std::size_t i = 0; i < arena.players.size(); ++i) {
        auto at = position_of(arena.world, arena.players[i]);
        if (!bench::check(state, at && finite(*at), "a player has no finite position")) return;
        const float dx = at->x - arena.starts[i].x, dz = at->z - arena.starts[i].z;
        const float d = std::sqrt(dx * dx + dz * dz);
        walked += d;
        moved += d > 0.05f ? 1 : 0;
    }
    bench::check(state, walked >= least_walk * double(arena.players.size()),
                 "the players did not walk");
    state.counters["moved"] = moved;
}

void run_tick(Arena& arena) {
    World& w = arena.world;
    for (std::size_t i = 0; i < arena.players.size(); ++i) {
        ControlInput in = arena.inputs[i];
        in.yaw += float(w.tick % 200) * 0.01f;
        in.jump = (w.tick + i) % 40 == 0 ? 1 : 0;
        step_player_move(w, arena.players[i], in);
    }
    w.moved_tick = w.tick;
    w.physics->step_physics(1.0f / float(w.tick_hz));
    ++w.tick;
}

void BM_MovementTick(benchmark::State& state) {
    Arena arena = make_arena(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (int i = 0; i < 20; ++i) run_tick(arena);
    for (auto _ : state) run_tick(arena);
    check_arena(state, arena, 0.5f);
    // Seconds per character move (the tick's physics step included, shared among the moves).
    state.counters["per_move"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_MovementTick)->Args({100, 2000})->Args({1, 2000})->Unit(benchmark::kMillisecond);

// The same arena with every player holding 16 lasting effects (8 added, 8 merged by key), 15
// mode claims and 15 freeze owners let go again, and a push in every move.
void BM_MovementTickWithEffects(benchmark::State& state) {
    Arena arena = make_arena(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    World& w = arena.world;
    for (ScriptId p : arena.players) {
        for (int i = 0; i < 16; ++i) {
            MoveEffect e;
            e.speed = 0.9f + 0.01f * float(i);
            e.gravity = 1.05f;
            e.flow = {0.1f, 0, 0};
            EffectOptions o;
            if (i % 2) {
                o.stack = StackMode::max;
                o.key = bench::numbered("k", i % 4);
            }
            if (!add_move_effect(w, p, e, w.tick, o)) std::abort();
        }
        for (int i = 0; i < 15; ++i) {
            claim_mode(w, p, "owner" + std::to_string(i), PlayerMode::Playing);
            set_freeze(w, p, "hold" + std::to_string(i), true);
        }
        for (int i = 0; i < 15; ++i) set_freeze(w, p, "hold" + std::to_string(i), false);
    }
    auto tick = [&] {
        for (ScriptId p : arena.players) push_player(w, p, {0.01f, 0.0f, 0.0f});
        run_tick(arena);
    };
    for (int i = 0; i < 20; ++i) tick();
    for (auto _ : state) tick();
    check_arena(state, arena, 0.5f);
    state.counters["per_move"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_MovementTickWithEffects)->Args({100, 2000})->Unit(benchmark::kMillisecond);

// A crowd joined onto one place: every player put where the others already stand, then all
// walking as in the arena. The first ticks are the ones that spike when a full spawn area sends
// new players onto the spawn point itself.
void BM_MovementTickStacked(benchmark::State& state) {
    Arena arena = make_arena(static_cast<int>(state.range(0)), 0);
    World& w = arena.world;
    for (ScriptId p : arena.players) teleport_player(w, p, {0.0f, 0.91f, 0.0f});
    for (Vec3& start : arena.starts) start = {0.0f, 0.91f, 0.0f};
    for (auto _ : state) run_tick(arena);
    check_arena(state, arena, 0.05f);
    state.counters["per_move"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_MovementTickStacked)->Arg(30)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
