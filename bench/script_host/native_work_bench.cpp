// The cost of native library work under a CPU budget: one call each of utf8.len, string.rep,
// table.move and string.gsub over 64 KiB (or 4096 elements), with a deadline set so that the
// work is charged and the clock read as it goes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "lib/luau/runtime/state.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* k_setup =
    "s = string.rep('a', 65536) t = table.create(4096, 1) "
    "function run(work, n) for _ = 1, n do work() end end";

struct NativeCase {
    const char* name;
    const char* work;
};

constexpr NativeCase k_cases[] = {
    {"utf8.len", "return function() utf8.len(s) end"},
    {"string.rep", "return function() string.rep('x', 65536) end"},
    {"table.move", "return function() table.move(t, 1, #t, 1, {}) end"},
    {"gsub", "return function() string.gsub(s, 'a', 'b') end"},
};

void BM_NativeWork(benchmark::State& state) {
    const NativeCase& c = k_cases[state.range(0)];
    state.SetLabel(c.name);
    auto lua = luau::State::create({});
    if (!lua || !(*lua)->run(k_setup, "setup")) {
        state.SkipWithError("setup failed");
        return;
    }
    auto work = (*lua)->run(c.work, "work");
    if (!work) {
        state.SkipWithError("work failed");
        return;
    }
    auto run = (*lua)->run("return run", "run");
    if (!run) {
        state.SkipWithError("run failed");
        return;
    }
    constexpr int k_calls = 100;
    std::vector<luau::Value> args{(*work)[0], static_cast<double>(k_calls)};
    for (auto _ : state) {
        (*lua)->set_deadline((*lua)->cpu_time() + 10s);
        auto done = (*lua)->call(std::get<luau::Ref>((*run)[0]), args);
        (*lua)->clear_deadline();
        if (!done) {
            state.SkipWithError(done.error().message.c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * k_calls);
}

}  // namespace

BENCHMARK(BM_NativeWork)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
