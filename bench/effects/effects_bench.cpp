// The effect log handed out: a full tick's log of 1,024 entries (bursts, positioned and
// addressed sounds, beams and shakes spread over a 200 m square) selected for each of 50
// viewers. And one tick of the tweens system posing 256 kinematic parts on real physics, each
// in a looping tween along its own line.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/bench_check.h"
#include "morva/morva-blocks/live/tests/catalog_world.h"
#include "morva/morva-blocks/runtime/tweens/tween_reads.h"
#include "morva/morva-blocks/runtime/tweens/tween_system.h"
#include "morva/morva-effects/effect_selection.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/registry/registry.h"

namespace {

using namespace morva;
using blocks::Value;
using world::ScriptId;
using world::World;
namespace fx = dravo::net::effect;

// Prepares a fixed input, times one effects function over it and then checks the outcome, so that
// a run which did no work is reported instead of giving a good figure. The selection benchmark
// reads a log that `full_log` builds once, and its viewers carry the ids 100 to 149 that the log's
// addressed entries name. The tween benchmark spawns its parts and tweens through world ops, then
// advances the tick itself after each call of the system.
std::vector<world::EffectEvent> full_log() {
    std::vector<world::EffectEvent> log;
    for (std::uint32_t i = 0; i < 1024; ++i) {
        // A grid of 32 by 32 points, 6 m apart, from -96 to 90 on both axes: entry 100 is column
        // 4, row 3, so x = -72 and z = -78.
        const schema::Vec3 at{float(i % 32) * 6 - 96, 1, float(i / 32) * 6 - 96};
        world::EffectEvent e;
        switch (i % 5) {
            case 0:
                e.effect = fx::Particles{static_cast<std::uint8_t>(i % 15), at, std::nullopt, 1};
                break;
            case 1:
                e.effect = fx::Sound{fx::Stock{static_cast<std::uint8_t>(i % 40)}, at, 1};
                break;
            case 2:
                // Here i % 50 ends in 2 or 7, and for the shakes below in 4 or 9, so addressed
                // entries name 20 of the 50 viewers and the other 30 get positioned ones alone.
                e.recipients = {100 + i % 50};
                e.effect = fx::Sound{fx::Stock{1}, std::nullopt, 1};
                break;
            case 3:
                e.effect = fx::Line{at, {at.x + 4, at.y, at.z}, std::nullopt, 0.3f, 0.1f};
                break;
            default:
                e.recipients = {100 + i % 50};
                e.effect = fx::Shake{0.5f, 0.3f};
                break;
        }
        log.push_back(std::move(e));
    }
    return log;
}

void BM_SelectEffectsFor50Viewers(benchmark::State& state) {
    const std::vector<world::EffectEvent> log = full_log();
    std::vector<effects::EffectViewer> viewers;
    for (std::uint32_t v = 0; v < 50; ++v)
        viewers.push_back({100 + v, schema::Vec3{float(v % 10) * 20 - 90, 1, float(v / 10) * 40 - 80}});
    std::size_t kept = 0;
    for (auto _ : state) {
        // Reset in each iteration, so the check after the loop judges one full pass over the
        // viewers and not a sum that grows with the iterations.
        kept = 0;
        for (const effects::EffectViewer& viewer : viewers) {
            const effects::EffectSelection s = effects::select_effects_for(log, viewer);
            kept += s.events.size();
            benchmark::DoNotOptimize(s);
        }
    }
    bench::check(state, kept > 0 && kept <= 50 * effects::effects_per_client,
                 "the viewers received nothing or more than the cap");
}
BENCHMARK(BM_SelectEffectsFor50Viewers)->Unit(benchmark::kMicrosecond);

void BM_TweenTickOf256Parts(benchmark::State& state) {
    World w = blocks::testing::catalog_world({{"effects", {}, {}}});
    const auto transform = *world::component_by_name(w.registry, "Transform");
    const auto part = *world::component_by_name(w.registry, "Part");
    const auto tween = *world::component_by_name(w.registry, "Tween");
    std::vector<ScriptId> parts;
    for (int i = 0; i < 256; ++i) {
        // Zeroed before each spawn so that 256 spawns without a passing tick do not add up in the
        // world's count.
        w.spawns_this_tick = 0;
        const schema::Vec3 at{float(i % 16) * 3, 1, float(i / 16) * 3};
        const auto done = world::apply_world_op(
            w, world::op::Spawn{{{transform, {Value::vec3(at)}},
                                 {part, {Value::enumeration(0), Value::vec3(1, 1, 1),
                                         Value::color({1, 1, 1}), Value::enumeration(1)}}}});
        if (!done || !*done) std::abort();
        blocks::TweenRecord t;
        t.from_position = at;
        t.to_position = schema::Vec3{at.x, at.y + 4, at.z};
        t.moves = true;
        // Lengths run from 2 to 3.5 s in seven steps, so the parts do not all loop at the same
        // moment. Part 5 takes 2 + 5 * 0.25 = 3.25 s.
        t.seconds = 2.0f + float(i % 7) * 0.25f;
        t.ease = static_cast<std::uint8_t>(i % blocks::ease_count);
        t.mode = static_cast<std::uint8_t>(blocks::TweenMode::loop);
        if (!world::apply_world_op(
                w, world::op::SetComponent{**done, tween, blocks::record_values(t)}))
            std::abort();
        parts.push_back(**done);
    }
    // Read before the system first runs, while the part still stands where it was spawned.
    const schema::Vec3 start = *world::position_of(w, parts[5]);
    for (auto _ : state) {
        blocks::tween_system(w);
        ++w.tick;
    }
    // Half a second into every pass the part stands off its start.
    w.tick = 15;
    // The loop may end at any tick, even one where the part is back near its start, so the check
    // poses the parts once more at a fixed tick. Half a second is well inside part 5's pass of
    // 3.25 s.
    blocks::tween_system(w);
    const auto now = world::position_of(w, parts[5]);
    bench::check(state, now && !(*now == start), "the tweened part did not move");
}
BENCHMARK(BM_TweenTickOf256Parts)->Unit(benchmark::kMicrosecond);

}  // namespace
