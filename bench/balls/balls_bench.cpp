// One `roll` tick of the balls block: 16 balls rolling on a table of 200 parts (rails, posts
// and bumpers) with two flippers swinging up and down, on real physics. And one client
// prediction of the same table through 10 replayed inputs holding the flipper action.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/balls/live/ball_prediction.h"
#include "morva/morva-blocks/blocks/balls/live/roll.h"
#include "morva/morva-blocks/live/tests/catalog_world.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/scene/parts_builder.h"

namespace {

using namespace morva;
using blocks::Value;
using blocks::ValueList;
using schema::Vec3;
using world::ScriptId;
using world::World;

// Builds one part in three steps: spawn an entity under a fresh id, store its Transform and Part,
// then call `build_parts`. The components go in first because the builder is given only the world
// and the id. `size` is the full extent and `at` the centre, as the floor shows: 1 thick, centred
// at y -0.5, so its top is at 0.
ScriptId part(World& w, Vec3 at, Vec3 size, std::uint16_t body) {
    const ScriptId id = *world::allocate_script_id(w);
    if (!world::spawn_with_id(w, id)) std::abort();
    w.store.insert(*world::entity_by_id(w, id), world::Transform{at, {}});
    world::Part p;
    p.size = size;
    p.body = body;
    w.store.insert(*world::entity_by_id(w, id), p);
    world::scene::build_parts(w, id);
    return id;
}

// Goes through a world command rather than the store. An unknown component name or a refused
// command aborts, so a benchmark cannot run on a half-built table.
void put(World& w, ScriptId id, std::string_view kind, ValueList values) {
    const auto k = world::component_by_name(w.registry, kind);
    if (!k || !world::apply_world_op(w, world::op::SetComponent{id, *k, std::move(values)}))
        std::abort();
}

// The values are positional. Two positions are relied on elsewhere: index 3 is `raised`, which
// `swing` rewrites, and index 6 is the text that the prediction benchmark sets to "flip".
// Inserting a value before them means changing those numbers too.
ValueList flipper(bool raised) {
    return {Value::enumeration(0), Value::number(50), Value::number(900), Value::boolean(raised),
            Value::number(0),      Value::number(0.5), Value::string(""),  Value::entity(std::nullopt)};
}

struct Table {
    World w = blocks::testing::catalog_world({{"balls"}});
    std::vector<ScriptId> flippers;
    Table() {
        w.parts_builder = world::scene::build_parts;
        part(w, {0, -0.5f, 0}, {8, 1, 14}, 0);
        // 199 more parts: rails, rows of posts and bumpers.
        part(w, {-4, 0.5f, 0}, {0.2f, 1, 14}, 0);
        part(w, {4, 0.5f, 0}, {0.2f, 1, 14}, 0);
        // Fills rows of 15 posts, 0.5 apart in x and 0.8 apart in z. For i = 196 the column is 1
        // and the row 13, giving x = -3 and z = 4.4, so the grid ends short of the balls at z = 5
        // and the flippers at z = 6.
        for (int i = 0; i < 197; ++i) {
            const float x = -3.5f + static_cast<float>(i % 15) * 0.5f;
            const float z = -6 + static_cast<float>(i / 15) * 0.8f;
            const ScriptId post = part(w, {x, 0.25f, z}, {0.1f, 0.5f, 0.1f}, 0);
            // Every seventh post from i = 0 to i = 196 becomes a bumper, 29 in all.
            if (i % 7 == 0) put(w, post, "Bumper", {Value::number(3)});
        }
        for (int i = 0; i < 2; ++i) {
            const ScriptId f = part(w, {i == 0 ? -1.0f : 1.0f, 0.1f, 6}, {1.2f, 0.2f, 0.15f}, 1);
            put(w, f, "Flipper", flipper(false));
            flippers.push_back(f);
        }
        // The balls start in one row from x = -3 to x = 3. At 0.4 apart and 0.2 wide they do not
        // overlap, and a centre at y = 0.1 puts them on the floor's top.
        for (int i = 0; i < 16; ++i) {
            const ScriptId b = part(w, {-3 + 0.4f * static_cast<float>(i), 0.1f, 5}, {0.2f, 0.2f, 0.2f}, 2);
            put(w, b, "Ball",
                {Value::number(0.6), Value::number(0.4), Value::number(0.01),
                 Value::vec3(0.5f, 0, -4), Value::vec3(0, 0, 0), Value::number(1)});
        }
        // The first roll over the new table happens here, outside the measured loops.
        blocks::roll_system(w);
    }
    void swing(bool raised) {
        const auto k = *world::component_by_name(w.registry, "Flipper");
        for (ScriptId f : flippers)
            (void)world::apply_world_op(w, world::op::SetField{f, k, 3, Value::boolean(raised)});
    }
};

void BM_RollTick(benchmark::State& state) {
    Table t;
    int tick = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Flips the flippers every six ticks: ticks 0 to 5 give true, 6 to 11 false, 12 true
        // again. The timer is paused because the field writes are not part of the roll. The table
        // is not reset between iterations, so each tick continues from the last.
        t.swing((tick++ / 6) % 2 == 0);
        state.ResumeTiming();
        blocks::roll_system(t.w);
        ++t.w.tick;
    }
}
BENCHMARK(BM_RollTick)->Unit(benchmark::kMillisecond);

void BM_PredictTenInputs(benchmark::State& state) {
    Table t;
    const auto k = *world::component_by_name(t.w.registry, "Flipper");
    // This text has to equal the entry in `held` below, which is how the replayed input names the
    // flippers' action.
    for (ScriptId f : t.flippers)
        (void)world::apply_world_op(t.w, world::op::SetField{f, k, 6, Value::string("flip")});
    const std::vector<std::string> held{"flip"};
    for (auto _ : state) {
        // A new scene is made from the world in each iteration, so the ten steps do not pile up
        // across iterations. Building it is part of the measured time.
        auto scene = blocks::client_ball_scene(t.w, 1, held, {});
        if (!scene) std::abort();
        for (int i = 0; i < 10; ++i) blocks::step_client_balls(*scene, t.w, held);
        benchmark::DoNotOptimize(blocks::predicted_ball_poses(*scene));
    }
}
BENCHMARK(BM_PredictTenInputs)->Unit(benchmark::kMillisecond);

}  // namespace
