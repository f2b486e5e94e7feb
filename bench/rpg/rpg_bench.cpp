// A seeded battle of four heroes against six enemies, played round by round to its end with
// every hero attacking the first living enemy.
#include <benchmark/benchmark.h>

#include "morva/morva-rpg/battle/battle_state.h"
#include "morva/morva-rpg/battle/round.h"

namespace {

using namespace morva::rpg;

Fighter fighter(std::string id, std::int64_t hp, std::int64_t atk, std::int64_t spd) {
    Fighter f;
    f.id = id;
    f.name = id;
    f.max_hp = f.hp = hp;
    f.atk = atk;
    f.def = 4;
    f.mag = 6;
    f.spd = spd;
    f.max_mp = f.mp = 20;
    return f;
}

Battle four_against_six(std::uint64_t seed) {
    Battle b;
    for (int i = 0; i < 4; ++i)
        b.heroes.push_back(fighter("hero" + std::to_string(i), 120, 14, 6 + i));
    SkillRow bite = attack_skill();
    bite.id = "bite";
    bite.name = "Bite";
    bite.power = 130;
    bite.status = "poison";
    bite.chance = 30;
    for (int i = 0; i < 6; ++i) {
        Fighter e = fighter("enemy" + std::to_string(i), 60, 10, 5 + i);
        e.actions = {EnemyAction{"bite", {}, 2, bite},
                     EnemyAction{"attack", {}, 3, attack_skill()}};
        e.drops = {{"potion", 0.3}};
        b.enemies.push_back(std::move(e));
    }
    b.picks.assign(b.heroes.size(), std::nullopt);
    b.rng = seed;
    return b;
}

void BM_BattleToItsEnd(benchmark::State& state) {
    std::uint64_t seed = 1;
    std::size_t events = 0;
    for (auto _ : state) {
        Battle b = four_against_six(seed++);
        for (int round = 0; round < 200 && !b.outcome; ++round) {
            std::uint32_t target = 0;
            while (target < b.enemies.size() && !is_living(b.enemies[target])) ++target;
            for (std::uint32_t hero : heroes_to_pick(b)) {
                choose_pick(b, hero, Pick{Pick::Kind::Attack, target});
            }
            events += run_round(b).size();
        }
        benchmark::DoNotOptimize(b.outcome);
    }
    state.counters["events"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BattleToItsEnd)->Unit(benchmark::kMicrosecond);

}  // namespace
