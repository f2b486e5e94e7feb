// Loading 64 maps of 128 x 128 tiles, about a fifth of them solid, into a new world: reading
// each map file, placing the maps and building the bodies of every copy 0; and the world's
// first physics steps after that load.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "dravo/dravo-package/values/data_value.h"
#include "morva/morva-kit-rpg/world/tile_maps.h"
#include "morva/morva-physics/physics_world.h"
#include "morva/morva-world/new_world.h"

namespace {

using dravo::package::DataList;
using dravo::package::DataMap;
using dravo::package::DataValue;

std::vector<dravo::package::SectionFile> random_maps(std::uint64_t seed) {
    std::vector<dravo::package::SectionFile> files;
    for (int m = 0; m < 64; ++m) {
        DataList collision;
        DataList ground;
        collision.reserve(128 * 128);
        for (int i = 0; i < 128 * 128; ++i) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            collision.emplace_back(static_cast<double>((seed >> 33) % 5 == 0 ? 1 : 0));
            ground.emplace_back(1.0);
        }
        DataMap file{{"size", DataValue(DataList{DataValue(128.0), DataValue(128.0)})},
                     {"tileset_refs", DataValue(DataList{DataValue("images/t.png")})},
                     {"layers", DataValue(DataMap{{"ground", DataValue(std::move(ground))}})},
                     {"collision", DataValue(std::move(collision))}};
        files.push_back({"map" + std::to_string(m), DataValue(std::move(file))});
    }
    return files;
}

void BM_Load64Maps(benchmark::State& state) {
    const auto files = random_maps(7);
    for (auto _ : state) {
        auto world = std::make_unique<base::Result<morva::world::World>>(
            morva::world::new_world({1, 30, 8, false}, {}, morva::physics::new_physics_world()));
        if (!*world) state.SkipWithError("no world");
        const auto issues = morva::kit_rpg::load_rpg_maps(**world, files, true);
        benchmark::DoNotOptimize(issues);
        if (morva::kit_rpg::world_maps(**world)->maps.size() != 64) state.SkipWithError("maps");
        // The physics world's teardown is not part of the load.
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Load64Maps)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first three physics steps of a world that just loaded the 64 maps: the broad phase
// settles the new fixed bodies then.
void BM_FirstStepsAfterLoad(benchmark::State& state) {
    const auto files = random_maps(7);
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<base::Result<morva::world::World>>(
            morva::world::new_world({1, 30, 8, false}, {}, morva::physics::new_physics_world()));
        if (!*world) state.SkipWithError("no world");
        (void)morva::kit_rpg::load_rpg_maps(**world, files, true);
        state.ResumeTiming();
        for (int i = 0; i < 3; ++i) (**world).physics->step_physics(1.0f / 30);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstStepsAfterLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
