// Scene instantiation over entity lists from fuzzer bytes: names, folders and components of
// the core kinds (and unknown ones) with values of any shape, strict and lenient.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "morva/morva-blocks/block_list.h"
#include "morva/morva-blocks/settings/settings_steps.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/scene/scene_instantiate.h"

namespace {

using namespace dravo::package;

// Builds one value from the fuzzer's bytes: null, bool, number, string, list or map. When the
// bytes run out the provider returns the lowest value of a range, so the remaining picks are nulls
// and the loops end.
DataValue any_value(FuzzedDataProvider& in, int depth) {
    // Lists and maps can be drawn at depths 0 to 2 only. With at most four children each, a value
    // has no more than 4 × 4 × 4 = 64 leaves at depth 3, and the recursion is bounded.
    switch (in.ConsumeIntegralInRange(0, depth > 2 ? 3 : 5)) {
        case 0:
            return DataValue();
        case 1:
            return DataValue(in.ConsumeBool());
        case 2:
            return DataValue(in.ConsumeFloatingPoint<double>());
        case 3:
            return DataValue(in.ConsumeRandomLengthString(16));
        case 4: {
            DataList list;
            for (int i = in.ConsumeIntegralInRange(0, 4); i > 0; --i) {
                list.push_back(any_value(in, depth + 1));
            }
            return DataValue(std::move(list));
        }
        default: {
            static constexpr std::array<const char*, 10> keys{
                "position", "size", "shape",    "body", "collide",
                "name",     "team", "rotation", "yaw",  "x"};
            DataMap map;
            // The same key can be drawn more than once for a map.
            for (int i = in.ConsumeIntegralInRange(0, 4); i > 0; --i) {
                map.push_back({keys[in.ConsumeIntegralInRange<std::size_t>(0, keys.size() - 1)],
                               any_value(in, depth + 1)});
            }
            sort_entries_by_key(map);
            return DataValue(std::move(map));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first call and shared by the later ones, as the configs do not depend on the
    // input.
    static const std::vector<morva::world::BlockConfig> configs = [] {
        std::vector<morva::world::BlockConfig> out;
        for (auto& d :
             morva::blocks::bound_core_and_catalog()) {
            out.push_back(morva::world::block_config_defaults(std::move(d)));
        }
        // As the settings check would: one `Plot`, the plots block's.
        morva::blocks::prune_after_settings(out);
        return out;
    }();
    FuzzedDataProvider in(data, size);
    static constexpr std::array<const char*, 7> kinds{"Transform", "Part",  "SpawnPoint", "Model",
                                                      "Water",     "Mover", "Player"};
    std::vector<SceneEntity> scene;
    for (int i = in.ConsumeIntegralInRange(0, 12); i > 0; --i) {
        // Names may be empty or repeat within the scene.
        SceneEntity entity{in.ConsumeRandomLengthString(12), std::nullopt, {}};
        if (in.ConsumeBool()) entity.folder = in.ConsumeRandomLengthString(12);
        // The same kind can be drawn twice for one entity, and its value need not be a map.
        for (int c = in.ConsumeIntegralInRange(0, 4); c > 0; --c) {
            entity.components.push_back(
                {kinds[in.ConsumeIntegralInRange<std::size_t>(0, kinds.size() - 1)],
                 any_value(in, 0)});
        }
        scene.push_back(std::move(entity));
    }
    // The order of the reads gives the bytes their meaning. Moving this one or adding another
    // before it makes saved inputs build different scenes.
    const bool lenient = in.ConsumeBool();
    // A new world for each input keeps entities and bodies of one run out of the next, so a
    // failure can be repeated from its input alone.
    auto world = morva::world::new_world({}, configs, morva::physics::new_physics_world());
    if (!world) return 0;
    if (lenient) {
        (void)morva::world::scene::instantiate_entities(*world, scene, true);
    } else {
        (void)morva::world::scene::instantiate_scene(*world, scene);
    }
    // The results are dropped, since a refused scene is a normal outcome; what counts is that the
    // calls neither crash nor trip a sanitizer.
    return 0;
}
