// The match-flow blocks' per-tick work in a 50-player lobby round: teams on two sides, a round
// with `out_on_death`, respawn with 30 checkpoints along a course, 20 zones and the tagger with
// presses every tick, all on real physics so the contact queries run. One iteration is the
// block systems of one tick, both phases (the lobby's map load happens before timing starts).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_text.h"
#include "morva/morva-blocks/blocks/lobby/live/lobby_state.h"
#include "morva/morva-blocks/live/tests/catalog_world.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/registry/registry.h"

namespace {

using namespace morva::world;
namespace mb = morva::blocks;

KindIndex kind(const World& w, const char* name) { return *component_by_name(w.registry, name); }

ScriptId spawn(World& w, std::vector<std::pair<const char*, ValueList>> parts) {
    op::Spawn s;
    for (auto& [name, values] : parts) s.components.emplace_back(kind(w, name), std::move(values));
    auto id = apply_world_op(w, std::move(s));
    if (!id || !*id) std::abort();
    w.spawns_this_tick = 0;
    return **id;
}

ValueList box(float sx, float sy, float sz) { return {Value::enumeration(0), Value::vec3(sx, sy, sz)}; }

void BM_MatchFlowTick(benchmark::State& state) {
    const auto S = [](const char* s) { return Value::string(s); };
    mb::testing::BlockSetup lobby{
        "lobby",
        {{0, Value::enumeration(3)}, {9, Value::number(0)}, {10, Value::number(0)}},
        {{{S("arena"), S("Arena"), S("maps/arena"), S(""), Value::list({}), Value::integer(1),
           Value::integer(64)}},
         {{S("duel"), S("Duel"), S(""), Value::list({S("red"), S("blue")})}}}};
    World w = mb::testing::catalog_world(
        {{"zone", {}, {}},
         {"teams", {}, {}},
         {"tagger", {{2, S("red")}, {3, S("blue")}}, {}},
         {"health", {}, {}},
         {"rounds", {{0, Value::integer(2)}, {4, Value::boolean(false)}, {6, Value::boolean(true)},
                     {2, Value::list({Value::number(3600)})}}, {}},
         lobby,
         {"respawn", {{0, Value::enumeration(2)}}, {}}},
        64);
    spawn(w, {{"Transform", {Value::vec3(0, -0.5f, 0)}}, {"Part", box(400, 1, 400)}});
    for (int i = 0; i < 30; ++i) {
        spawn(w, {{"Transform", {Value::vec3(float(i) * 10 - 150, 0.25f, 40)}},
                  {"Part", box(4, 0.5f, 4)},
                  {"Checkpoint", {Value::integer(i + 1)}}});
    }
    for (int i = 0; i < 20; ++i) {
        spawn(w, {{"Transform", {Value::vec3(float(i % 5) * 30 - 60, 1, float(i / 5) * 30 - 60)}},
                  {"Part", box(6, 2, 6)},
                  {"Zone", {Value::list({})}}});
    }
    std::vector<std::pair<PlayerKey, ScriptId>> players;
    for (int i = 0; i < 50; ++i) {
        const auto joined = join_player_entity(w, bench::numbered("p", i));
        if (!joined) std::abort();
        teleport_player(w, joined->second, {float(i % 10) * 12 - 60, 0.91f, float(i / 10) * 12 - 30});
        players.push_back(*joined);
    }
    // Into the round: the vote is off, so the map is chosen at once and loads a tick later.
    for (int t = 0; t < 10 && mb::load_lobby_state(w).phase != mb::LobbyPhase::playing; ++t) {
        run_block_systems(w, 0);
        run_block_systems(w, 1);
        w.events.clear();
        ++w.tick;
    }
    if (mb::load_lobby_state(w).phase != mb::LobbyPhase::playing) std::abort();
    std::uint8_t press = 0;
    for (auto _ : state) {
        press ^= 1;
        for (const auto& [key, id] : players) {
            ControlInput in;
            in.primary = press;
            set_player_input(w, key, in);
        }
        run_block_systems(w, 0);
        run_block_systems(w, 1);
        w.events.clear();
        ++w.tick;
    }
}
BENCHMARK(BM_MatchFlowTick)->Unit(benchmark::kMillisecond);

}  // namespace
