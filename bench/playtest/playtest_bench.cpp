// One playtest bot's tick: `see_world` with every switch on (ground fan, wall rays, clearance
// ring, full sight) followed by `drive_bot`, in a 60 m yard with walls, crates and 8 other
// players; the goal is at most 0.1 ms per bot. Sight's casts are counted in the first run.
// And one probe run of 6 bots for 60 game seconds at 30 Hz; the goal is at most 5 s.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "dravo/dravo-playtest/run/probe_run.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-playtest/behaviour/driver.h"
#include "morva/morva-playtest/bots.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/scene/parts_builder.h"

namespace {

using namespace morva;
using blocks::Value;
using world::ScriptId;
using world::World;

// Fills the registry from the core block descriptors with default settings and finishes the world
// before any entity exists. A failed build aborts, because a benchmark over a half-made world
// would still print a number.
World make_world() {
    std::vector<blocks::BlockConfig> configs;
    for (blocks::BlockDescriptor& d : blocks::bound_core_blocks())
        configs.push_back(world::block_config_defaults(std::move(d)));
    auto made =
        world::new_world({1, 30, 64, false}, std::move(configs), physics::new_physics_world());
    if (!made) std::abort();
    made->parts_builder = world::scene::build_parts;
    blocks::install_block_world(*made);
    return std::move(*made);
}

// Spawns one box through the same world op path that other entities take. The heights used below
// fit `at` being the box's centre: a wall 3 high at y 1.5 and a crate 1 high at y 0.5 both stand
// on y 0.
void part(World& w, schema::Vec3 at, schema::Vec3 size) {
    // The spawn count is cleared before each part, so that building the scene never runs into the
    // limit on spawns per tick.
    w.spawns_this_tick = 0;
    const auto done = world::apply_world_op(
        w,
        world::op::Spawn{{{*world::component_by_name(w.registry, "Transform"), {Value::vec3(at)}},
                          {*world::component_by_name(w.registry, "Part"),
                           {Value::enumeration(0), Value::vec3(size)}}}});
    // There are two ways to fail: the op returns an error, or it succeeds without giving an id.
    if (!done || !*done) std::abort();
}

void BM_SeeAndDriveOneBot(benchmark::State& state) {
    World w = make_world();
    part(w, {0, -0.5f, 0}, {60, 1, 60});
    for (int i = 0; i < 8; ++i) {
        // Walls stand at x -21, -15 ... 21 and span z -6 to -2; the crates run along z 6 from x
        // -18 to 17.
        part(w, {float(i * 6 - 21), 1.5f, -4}, {1, 3, 4});
        part(w, {float(i * 5 - 18), 0.5f, 6}, {1, 1, 1});
    }
    ScriptId bot = 0;
    for (int i = 0; i < 9; ++i) {
        auto joined = world::join_player_entity(w, "p");
        if (!joined) std::abort();
        // The integer division makes a 3 by 3 grid with 4 between neighbours: player 5 lands at x
        // 8, z 4.
        world::teleport_player(w, joined->second, {float(i % 3) * 4, 0.91f, float(i / 3) * 4});
        // The first player to join is the measured bot; the other eight are only there to be seen.
        if (i == 0) bot = joined->second;
    }
    const std::vector<std::string> actions = {"sprint", "crouch", "wave"};
    const std::uint32_t every = playtest::sight::look_ahead | playtest::sight::probe_walls |
                                playtest::sight::want_clearance | playtest::sight::full_sight;
    playtest::BotState brain = playtest::new_bot_state(42001);
    playtest::CastCounts counts;
    (void)playtest::see_world(w, bot, 0.0f, 1, actions, every, &counts);
    state.counters["rays"] = counts.rays;
    state.counters["sphere_casts"] = counts.sphere_casts;
    float yaw = 0.0f;
    std::uint32_t tick = 1;
    for (auto _ : state) {
        // The yaw the bot chose feeds the next look, so the view turns as the loop runs. The world
        // itself is never stepped and `in` is never applied, so every player stays in place. No
        // counts are passed here, which keeps the counting out of the timed calls.
        const playtest::BotView view = playtest::see_world(w, bot, yaw, tick, actions, every);
        const world::ControlInput in = playtest::drive_bot(brain, view, tick);
        yaw = in.yaw;
        ++tick;
        benchmark::DoNotOptimize(in);
    }
}
BENCHMARK(BM_SeeAndDriveOneBot)->Unit(benchmark::kMicrosecond);

void BM_ProbeRunOfSixBotsForAMinute(benchmark::State& state) {
    dravo::playtest::ProbeOptions options;
    options.players = 6;
    options.seconds = 60;
    options.wall_cap = std::chrono::seconds(120);
    const std::string folder = std::string(TOVLEN_SOURCE_DIR) + "/bench/playtest/fixture";
    for (auto _ : state) {
        const auto report = dravo::playtest::run_probe(folder, options);
        // 60 s at 30 Hz make 1800 ticks. A run that ends with any other count is reported as an
        // error with its full report, since its time would not be comparable.
        if (report.ticks != 1800) {
            state.SkipWithError(dravo::playtest::format_probe_report(report).c_str());
            break;
        }
        state.counters["step_p50_us"] = static_cast<double>(report.step_p50_us);
    }
}
// One iteration is one whole probe run, so the counter holds that run's own median.
BENCHMARK(BM_ProbeRunOfSixBotsForAMinute)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
