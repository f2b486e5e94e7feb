// The npcs block on a world: `refresh_nav` over 2,000 unchanged static parts (the grid is built
// once before timing, so each refresh only compares the parts' boxes), the same refresh with one
// platform sliding to and fro (each refresh recomputes the cells around it), and one `brains`
// tick of 60 NPCs chasing two players across a floor with walls, on real physics. The "allocs"
// counter is the heap allocations per refresh or tick.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/counted_allocations.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_brain.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_nav.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/scene/parts_builder.h"
#include "morva/morva-world/tick/tick.h"

namespace {

using namespace morva;
using blocks::Value;
using blocks::ValueList;
using world::ScriptId;
using world::World;

// Builds a world with the core blocks plus health and npcs, fills it with box parts and measures
// the navigation refresh and the NPC brains on it. Each benchmark follows the same order: place
// the parts, run the work once or more untimed, read the allocation count, loop, report. Reading
// the count any earlier would charge the setup to the iterations.
World npc_world() {
    std::vector<blocks::BlockConfig> configs;
    for (blocks::BlockDescriptor& d : blocks::bound_core_blocks())
        configs.push_back(world::block_config_defaults(std::move(d)));
    for (blocks::BlockDescriptor& d : blocks::bound_catalog()) {
        if (d.name == "health" || d.name == "npcs") {
            blocks::BlockConfig config = world::block_config_defaults(std::move(d));
            // The descriptor has been moved into the config by now, so the name is read from there
            // and not from the loop variable. A missing setting 11 makes at() throw instead of
            // writing out of range.
            if (config.descriptor.name == "npcs") config.settings.at(11) = Value::integer(500);
            configs.push_back(std::move(config));
        }
    }
    auto made =
        world::new_world({1, 30, 8, false}, std::move(configs), physics::new_physics_world());
    if (!made) std::abort();
    World w = std::move(*made);
    w.parts_builder = world::scene::build_parts;
    blocks::install_block_world(w);
    return w;
}

// Puts the components straight into the store and builds the part at once, so it needs no world
// tick before the part can be used. The returned id lets a caller find the entity again, as the
// platform benchmark does.
ScriptId part(World& w, schema::Vec3 at, schema::Vec3 size) {
    const ScriptId id = *world::allocate_script_id(w);
    if (!world::spawn_with_id(w, id)) std::abort();
    w.store.insert(*world::entity_by_id(w, id), world::Transform{at, {}});
    world::Part p;
    p.size = size;
    w.store.insert(*world::entity_by_id(w, id), p);
    world::scene::build_parts(w, id);
    return id;
}

// Takes the count read just before the loop and averages the growth over the iterations: 3,000
// more allocations in 1,000 iterations show as 3.
void report_allocations(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(bench::allocations_so_far() - before),
                           benchmark::Counter::kAvgIterations);
}

void RefreshNavUnchanged(benchmark::State& state) {
    World w = npc_world();
    part(w, {0, -0.5f, 0}, {120, 1, 120});
    // Counting from 1 makes 2,000 parts together with the ground. Columns and rows lie 2.5 apart,
    // 45 to a row: i = 47 gives column 2, row 1, so x = -50 and z = -52.5. The last, 1999, falls
    // in row 44 at z = 55, still on the ground.
    for (int i = 1; i < 2000; ++i)
        part(w, {float(i % 45) * 2.5f - 55, 0.25f, float(i / 45) * 2.5f - 55}, {0.5f, 0.5f, 0.5f});
    blocks::refresh_nav(w);
    const std::uint64_t before = bench::allocations_so_far();
    for (auto _ : state) {
        blocks::mark_nav_stale(w);
        blocks::refresh_nav(w);
    }
    report_allocations(state, before);
}
BENCHMARK(RefreshNavUnchanged)->Unit(benchmark::kMicrosecond);

void RefreshNavAroundAMovingPlatform(benchmark::State& state) {
    World w = npc_world();
    part(w, {0, -0.5f, 0}, {120, 1, 120});
    for (int i = 1; i < 2000; ++i)
        part(w, {float(i % 45) * 2.5f - 55, 0.25f, float(i / 45) * 2.5f - 55}, {0.5f, 0.5f, 0.5f});
    const ScriptId platform = part(w, {0, 1, 0}, {3, 0.2f, 3});
    blocks::refresh_nav(w);
    // Fetched once and used for the whole loop, so it relies on the Transform staying in place in
    // the store. The loop itself adds and removes no entity; a change that does should look the
    // pointer up again.
    world::Transform* pose = w.store.get_mut<world::Transform>(*world::entity_by_id(w, platform));
    const std::uint64_t before = bench::allocations_so_far();
    for (std::uint64_t i = 0; auto _ : state) {
        // The counter rises before the test, so the first pass moves the platform from 0 to 0.5
        // and the second back to 0. Every refresh therefore meets a changed position.
        pose->position.x = (++i % 2 == 0) ? 0.0f : 0.5f;
        blocks::mark_nav_stale(w);
        blocks::refresh_nav(w);
    }
    report_allocations(state, before);
}
BENCHMARK(RefreshNavAroundAMovingPlatform)->Unit(benchmark::kMicrosecond);

void BrainsTickSixtyNpcs(benchmark::State& state) {
    World w = npc_world();
    part(w, {0, -0.5f, 0}, {120, 1, 120});
    // Centres 8 apart and walls 4 wide leave gaps of 4 between them. The row at z = 10 stands
    // between the NPCs, at z from -20 to 0, and the players at z = 30.
    for (int i = 0; i < 12; ++i) part(w, {float(i) * 8 - 44, 1.5f, 10}, {4, 3, 0.4f});
    for (const float x : {-20.0f, 20.0f}) {
        auto joined = world::join_player_entity(w, "p");
        if (!joined) std::abort();
        world::teleport_player(w, joined->second, {x, 0.91f, 30});
    }
    for (int i = 0; i < 60; ++i) {
        const Value args[] = {Value::string("zombie"),
                              Value::vec3(float(i % 10) * 4 - 20, 0, float(i / 10) * 4 - 20)};
        (void)world::call_block_function(w, "npcs", "spawn", args);
    }
    // Full ticks bring the spawned NPCs into a running state first, so the work of these ticks and
    // its allocations stay out of the count.
    for (int i = 0; i < 30; ++i) (void)world::step_world(w);
    const std::uint64_t before = bench::allocations_so_far();
    for (auto _ : state) {
        blocks::run_brains(w);
        // Only the brains run here, not a whole world step, so the tick has to be moved on by
        // hand.
        ++w.tick;
    }
    report_allocations(state, before);
}
BENCHMARK(BrainsTickSixtyNpcs)->Unit(benchmark::kMicrosecond);

}  // namespace
