// The per-tick step of a server host: 100 scripts, each with a handler of a block event that
// fires every tick and a task that runs every tick.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>
#include <vector>

#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/host/step.h"
#include "morva/morva-world/new_world.h"

namespace {

namespace schema = morva::schema;
using dravo::script::ScriptHost;

morva::blocks::BlockConfig pulse_block() {
    morva::blocks::BlockDescriptor pulse;
    pulse.name = "pulse";
    pulse.events.push_back({"Beat", {{schema::FieldType::integer(), "n"}}});
    return morva::world::block_config_defaults(std::move(pulse));
}

// With n = 3 one call of the Beat handler adds 3 * (1 + 2 + ... + 8) = 108 to the total. The
// task's period is that of the world's 30 Hz tick, and it logs only on each thousandth run, so
// logging stays a rare cost.
const char* k_script = R"(
local pulse = require("@blocks/pulse")
local total, ticks = 0, 0
pulse.onBeat(function(n)
    for i = 1, 8 do
        total += n * i
    end
end)
task.every(1 / 30, function()
    ticks += 1
    if ticks % 1000 == 0 then
        log(total)
    end
end)
)";

void BM_StepScripts(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    morva::world::WorldOptions options;
    options.tick_hz = 30;
    auto world = morva::world::new_world(options, {pulse_block()}, nullptr);
    auto host = dravo::script::create_script_host({}, false);
    if (!world || !host) {
        state.SkipWithError("no world or host");
        return;
    }
    std::vector<dravo::package::Script> scripts;
    for (int i = 0; i < count; ++i) {
        // With a count of 100 the names run from s1000 to s1099, distinct and of equal length.
        scripts.push_back({dravo::package::Side::Server, fmt::format("s{}", 1000 + i), k_script});
    }
    if (auto errors = dravo::script::load_scripts(*host, scripts, *world)) {
        state.SkipWithError(errors->front().message.c_str());
        return;
    }
    // Built once outside the timed loop and handed to each step again, so building the event is no
    // part of the measurement.
    const std::vector<morva::blocks::BlockEvent> events{
        morva::world::find_block_event(world->blocks, "pulse", "Beat")
            .queued({schema::Value::integer(3)})};
    for (auto _ : state) {
        // The loop advances the tick itself, before the step, so each iteration steps the world at
        // a new tick.
        ++world->tick;
        auto output = dravo::script::step_scripts(*host, *world, events, {});
        if (!output.errors.empty()) {
            state.SkipWithError(output.errors.front().message.c_str());
            return;
        }
        benchmark::DoNotOptimize(output);
    }
}
// One iteration steps the whole set of 100 scripts, so the reported time is per tick, not per
// script.
BENCHMARK(BM_StepScripts)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
