// The lint over a large script of game-like code (handlers, timers, loops, strings, comments):
// bytes per second of source.
#include <benchmark/benchmark.h>

#include <string>

#include "morva/morva-world/package/lint.h"

namespace {

std::string game_script(std::size_t bytes) {
    const std::string header =
        "local Zone = require(\"@blocks/zone\")\n"
        "local Controller = require(\"@blocks/player_controller\")\n"
        "local Movement = require \"@blocks/movement\"\n";
    const std::string chunk =
        "-- a pad that throws players up; Press E to open the door\n"
        "local seen = {}\n"
        "Zone.onEnter(function(player, zone)\n"
        "    if World.has(zone, \"Pad\") then\n"
        "        Controller.impulse(player, Vector3.new(0, 12.5, 0))\n"
        "        World.set(player, \"Transform\", { position = Vector3.new(1, 2, 3) })\n"
        "    end\n"
        "    seen[player] = (seen[player] or 0) + 1\n"
        "end)\n"
        "task.every(0.25, function()\n"
        "    for id, count in pairs(seen) do\n"
        "        local text = `player {id} touched {count} pads`\n"
        "        log(text, 0x10, 1_000)\n"
        "    end\n"
        "end)\n"
        "Players.onAction(\"dash\", function(player)\n"
        "    Movement.apply(player, { speed = 2 }, { seconds = 1.5, key = \"dash\" })\n"
        "end)\n"
        "local notes = [[\nlong text with E: open and [Q] hints\n]]\n";
    std::string source = header;
    while (source.size() < bytes) source += chunk;
    return source;
}

void BM_LintScript(benchmark::State& state) {
    const std::string source = game_script(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto findings = morva::world::package::lint_source(source);
        benchmark::DoNotOptimize(findings);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(source.size()));
}
BENCHMARK(BM_LintScript)->Arg(64 << 10)->Arg(1 << 20);

}  // namespace
