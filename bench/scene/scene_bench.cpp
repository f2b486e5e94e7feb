// Scene instantiation of a 4,096-entity scene (parts with transforms and sizes, every fourth a
// spawn point) into a fresh world of the core blocks on the real physics world.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "morva/morva-blocks/block_list.h"
#include "morva/morva-blocks/settings/settings_steps.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/scene/scene_instantiate.h"

namespace {

using dravo::package::DataList;
using dravo::package::DataMap;
using dravo::package::DataValue;
using dravo::package::SceneEntity;

std::vector<SceneEntity> big_scene() {
    std::vector<SceneEntity> scene;
    for (int i = 0; i < 4096; ++i) {
        const double x = (i % 64) * 3.0;
        const double z = (i / 64) * 3.0;
        SceneEntity entity{"e-" + std::to_string(i), std::nullopt, {}};
        entity.components.push_back(
            {"Transform",
             DataValue(DataMap{
                 {"position", DataValue(DataList{DataValue(x), DataValue(0.0), DataValue(z)})}})});
        if (i % 4 == 0) {
            entity.components.push_back({"SpawnPoint", DataValue(DataMap{})});
        } else {
            entity.components.push_back(
                {"Part",
                 DataValue(DataMap{{"size", DataValue(DataList{DataValue(2.0), DataValue(1.0),
                                                               DataValue(2.0)})}})});
        }
        scene.push_back(std::move(entity));
    }
    return scene;
}

morva::world::World fresh_world() {
    std::vector<morva::world::BlockConfig> configs;
    for (auto& d : morva::blocks::bound_core_and_catalog()) {
        configs.push_back(morva::world::block_config_defaults(std::move(d)));
    }
    // As the settings check would: one `Plot`, the plots block's.
    morva::blocks::prune_after_settings(configs);
    return std::move(
        *morva::world::new_world({}, std::move(configs), morva::physics::new_physics_world()));
}

void BM_InstantiateScene4096(benchmark::State& state) {
    const std::vector<SceneEntity> scene = big_scene();
    for (auto _ : state) {
        state.PauseTiming();
        morva::world::World world = fresh_world();
        state.ResumeTiming();
        auto result = morva::world::scene::instantiate_scene(world, scene);
        if (!result) state.SkipWithError("the scene did not instantiate");
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        world = morva::world::World{};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateScene4096)->Unit(benchmark::kMillisecond);

}  // namespace
