// Compile speed of the Luau front end (MB of Luau source per second) on a large generated file
// that mixes typed functions, loops, tables, interpolation and compound assignments.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>

#include "lib/luau/frontend/compile.h"

namespace {

// Each pass adds one generic type and one function, both ending in the loop index, so no name
// repeats: index 7 gives Item7 and M.step7. A count of 0 leaves just the header and the return.
std::string generated_source(int functions) {
    std::string source = "--!strict\ntype Vec = { x: number, y: number }\nlocal M = {}\n";
    for (int i = 0; i < functions; ++i) {
        // fmt turns {0} into the index and each doubled brace into a single one, so {{index}}
        // between the backticks reaches Luau as its own interpolation, {index}.
        source += fmt::format(
            "export type Item{0}<T> = {{ id: number, value: T, tags: {{ string }}? }}\n"
            "function M.step{0}(items: {{ Item{0}<number> }}, scale: number): (number, "
            "string)\n"
            "    local total = 0\n"
            "    for index, item in items do\n"
            "        if item.value < 0 then continue end\n"
            "        total += item.value * scale // 2\n"
            "        local label = if index % 2 == 0 then \"even\" else \"odd\"\n"
            "        item.tags = {{ label, `item {{index}} of {{#items}}` }}\n"
            "    end\n"
            "    local v: Vec = {{ x = total, y = -total }}\n"
            "    while v.x > 1 do v.x /= 2 end\n"
            "    return total, tostring(v.x) .. \"/\" .. tostring(v.y)\n"
            "end\n",
            i);
    }
    source += "return M\n";
    return source;
}

// The source is built once, before the loop, so its generation stays out of the timings.
void BM_CompileLargeFile(benchmark::State& state) {
    std::string source = generated_source(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto lua = luau::compile_to_lua(source, "bench");
        if (!lua) state.SkipWithError(lua.error().to_string().c_str());
        benchmark::DoNotOptimize(lua);
    }
    // This is the total over all iterations; the library divides it by the elapsed time.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(source.size()));
    state.counters["source_bytes"] = static_cast<double>(source.size());
}
BENCHMARK(BM_CompileLargeFile)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
