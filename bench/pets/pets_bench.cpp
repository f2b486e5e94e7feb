// The pets block's after-physics work with 50 players that each have three pets equipped, on a
// real physics world with ground and a few walls: one tick of `pets_follow` (orphans, the
// entity sync, combat, following with a line-of-sight test per pet) while the players walk.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/bench_text.h"
#include "morva/morva-blocks/blocks/pets/live/follow.h"
#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/live/tests/pets_drive.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/registry/registry.h"

namespace {

using namespace morva::world;
namespace mb = morva::blocks;

// Holds a world and its fifty players, whose order in the list fixes where each one walks. The
// setup goes in steps that build on each other: ground and walls, joining and loading the players,
// one run of the block systems, giving the pets, equipping them. The benchmark then moves the
// players with the clock paused and times only the follow system and the clearing of events.
struct Pen {
    World world;
    std::vector<ScriptId> players;
};

void box(World& w, morva::schema::Vec3 at, morva::schema::Vec3 size) {
    op::Spawn part;
    part.components.emplace_back(*component_by_name(w.registry, "Transform"),
                                 ValueList{Value::vec3(at)});
    part.components.emplace_back(*component_by_name(w.registry, "Part"),
                                 ValueList{Value::enumeration(0), Value::vec3(size)});
    (void)apply_world_op(w, std::move(part));
}

// Depends only on index and tick. Each player circles at radius 1 around a home on a grid 6 apart:
// player 12 has its home at x = -18, z = -9. A step of 0.02 radians a tick makes a round take
// about 314 ticks, and adding the index sets the players at different angles.
morva::schema::Vec3 place(std::size_t i, std::uint32_t tick) {
    const float turn = static_cast<float>(tick) * 0.02f + static_cast<float>(i);
    return {float(i % 10) * 6 - 30 + std::cos(turn), 0.91f,
            float(i / 10) * 6 - 15 + std::sin(turn)};
}

Pen make_pen() {
    Pen p{mb::testing::pets_world(64), {}};
    box(p.world, {0, -0.5f, 0}, {400, 1, 400});
    for (int i = 0; i < 8; ++i) box(p.world, {float(i) * 8 - 28, 1, 2}, {3, 2, 0.3f});
    for (std::size_t i = 0; i < 50; ++i) {
        const ScriptId id = join_player_entity(p.world, bench::numbered("p", i))->second;
        teleport_player(p.world, id, place(i, 0));
        (void)mb::load_as_new_player(p.world, id);
        p.players.push_back(id);
    }
    p.world.tick = 1;
    run_block_systems(p.world, 0);
    for (const ScriptId id : p.players) {
        for (const char* kind : {"cat", "dog", "owl"}) {
            const Value args[] = {Value::entity(id), Value::string(kind)};
            (void)call_block_function(p.world, "pets", "give", args);
        }
    }
    // Two equips a second at most.
    for (const std::int64_t pet : {1, 2, 3}) {
        // Pets 1 and 2 are equipped on the same tick, which uses up the limit. Adding tick_hz
        // moves the world on by one second before the third.
        if (pet == 3) p.world.tick += p.world.tick_hz;
        for (const ScriptId id : p.players) {
            const Value equip[] = {Value::entity(id), Value::integer(pet)};
            (void)call_block_function(p.world, "pets", "equip", equip);
        }
    }
    p.world.events.clear();
    return p;
}

void BM_PetsFollow(benchmark::State& state) {
    Pen p = make_pen();
    for (auto _ : state) {
        state.PauseTiming();
        // Must come before the teleports, since the positions are worked out from the new tick.
        ++p.world.tick;
        for (std::size_t i = 0; i < p.players.size(); ++i) {
            teleport_player(p.world, p.players[i], place(i, p.world.tick));
        }
        state.ResumeTiming();
        mb::run_pets_follow_system(p.world);
        p.world.events.clear();
    }
    // Comes to 150 when all three pets of all 50 players are out. The results of giving and
    // equipping are dropped above, so a lower figure here is the sign that some were refused.
    state.counters["pets"] = static_cast<double>(mb::pet_entities(p.world).size());
}
BENCHMARK(BM_PetsFollow)->Unit(benchmark::kMicrosecond);

}  // namespace
